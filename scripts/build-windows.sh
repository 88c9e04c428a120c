#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3 into build-windows/ with Debian's MinGW-w64 compilers; its
# last line is the bundle's path. Extra arguments name further targets of that build (the tests
# add the test host). Debian has no MinGW builds of libpng and libjpeg, which Debian's JUCE uses
# instead of its bundled copies, so Debian's own sources of both are built once, statically, into
# a cache folder that later runs reuse (HALVANE_WINDOWS_CACHE, by default ~/.cache/halvane-windows).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-packages.sh
halvane_install_packages "${HALVANE_BUILD_PACKAGES[@]}" "${HALVANE_WINDOWS_PACKAGES[@]}"

root=$(pwd)
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
cache="${HALVANE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/halvane-windows}"
prefix="$cache/image-libraries"
jobs=$(nproc)

# Debian's source packages, fetched through an apt state of this build's own: a deb-src entry for
# the mirror this machine's apt already uses, so the system's apt configuration stays untouched.
fetch_sources()
{
    local work=$1 state=$1/apt
    local mirror
    mirror=$(grep -hoE '^URIs:[[:space:]]*[^[:space:]]+' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1 | awk '{print $2}')
    [ -n "$mirror" ] || mirror=$(grep -hoE '^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?[^[:space:]]+' /etc/apt/sources.list 2>/dev/null | head -n 1 | awk '{print $NF}')
    [ -n "$mirror" ] || mirror=http://deb.debian.org/debian

    mkdir -p "$state/lists/partial" "$state/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" >"$state/sources.list"
    local options=(-o "Dir::Etc::SourceList=$state/sources.list" -o "Dir::Etc::SourceParts=$state/none"
        -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache" -o "APT::Sandbox::User=root")
    apt-get "${options[@]}" update -qq
    (cd "$work" && apt-get "${options[@]}" source -qq libpng1.6 libjpeg-turbo)
}

build_image_libraries()
{
    local work=$cache/sources
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    fetch_sources "$work"

    local common=(-G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix")

    cmake -S "$work"/libjpeg-turbo-* -B "$work/jpeg-build" "${common[@]}" \
        -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF >/dev/null
    cmake --build "$work/jpeg-build" -j "$jobs" --target install >/dev/null
    # JUCE reads libjpeg's internals (it defines JPEG_INTERNALS), which are not installed.
    cp "$work"/libjpeg-turbo-*/jpegint.h "$prefix/include/"
    # JUCE includes jpeglib.h inside a namespace of its own after <windows.h>, whose rpcndr.h
    # makes jconfig.h skip its boolean; JUCE's code needs that name in its namespace.
    sed -i 's|^#ifndef __RPCNDR_H__.*$|#if 1|' "$prefix/include/jconfig.h"
    if grep -q __RPCNDR_H__ "$prefix/include/jconfig.h"; then
        echo "jconfig.h still makes its boolean depend on rpcndr.h" >&2
        exit 1
    fi

    cmake -S "$work"/libpng1.6-* -B "$work/png-build" "${common[@]}" \
        -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF >/dev/null
    cmake --build "$work/png-build" -j "$jobs" --target install >/dev/null

    (cd "$work" && ls -d libjpeg-turbo-* libpng1.6-*) >"$prefix/built-from"
    rm -rf "$work"
}

if [ ! -f "$prefix/built-from" ]; then
    echo "Building libjpeg and libpng for Windows into $prefix" >&2
    build_image_libraries
fi

cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DHALVANE_WINDOWS_IMAGE_LIBRARIES="$prefix" \
    -DHALVANE_BUILD_TESTS=OFF -DHALVANE_BUILD_BENCHMARKS=OFF -DHALVANE_BUILD_TEST_HOST=ON >/dev/null
cmake --build build-windows -j "$jobs" --target Halvane_VST3 "$@"

echo "$root/build-windows/Halvane_artefacts/Release/VST3/Halvane.vst3"
