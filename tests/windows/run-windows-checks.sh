#!/usr/bin/env bash
# The Windows checks of the test command: cross-builds the Windows VST3 and test host, checks that
# the bundle is a 64-bit Windows DLL that exports the VST3 entry point and needs no MinGW runtime
# DLL, then runs the Windows build under Wine against the Linux build in build/ (which the test
# command builds first), in a private network namespace on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/debian-packages.sh
halvane_install_packages "${HALVANE_WINDOWS_TEST_PACKAGES[@]}"

bundle=$(scripts/build-windows.sh halvane_test_host | tee >(cat >&2) | tail -n 1)
module="$bundle/Contents/x86_64-win/$(basename "$bundle")"

fail() { echo "Windows checks: $*" >&2; exit 1; }

[ -f "$module" ] || fail "no module at $module"
file -b "$module" | grep -q '^PE32+ executable (DLL).*x86-64' || fail "not a 64-bit Windows DLL: $(file -b "$module")"
exports=$(x86_64-w64-mingw32-objdump -p "$module" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p')
grep -qw GetPluginFactory <<<"$exports" || fail "GetPluginFactory is not exported"
imports=$(x86_64-w64-mingw32-objdump -p "$module" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || fail "no imported DLLs found"
if grep -iE '^(libstdc\+\+|libgcc|libwinpthread|libpng|libjpeg|zlib|libz)' <<<"$imports"; then
    fail "the module needs the MinGW runtime or image library DLLs above"
fi
echo "Windows checks: $(basename "$module") is a PE32+ DLL exporting GetPluginFactory, importing only $(echo $imports)"

cmake --build build -j "$(nproc)" --target halvane_windows_tests

export HALVANE_WINDOWS_BUILD="$(pwd)/build-windows"
export WINEPREFIX="$HALVANE_WINDOWS_BUILD/wine-prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer prompts: the test host needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

xvfb-run -a -s "-screen 0 1920x1080x24" scripts/with-window-manager.sh \
    unshare --net sh -c 'ip link set lo up && wineboot --init && wineserver --wait &&
        build/tests/windows/halvane_windows_tests; status=$?; wineserver --kill; exit $status'
