#!/bin/sh
# wine-test-host.sh BUNDLE.vst3: the Windows build of halvane_test_host under Wine, started the
# way the tests start the Linux one. A Windows host loads the module inside the bundle, and Wine
# shows the Linux file system as drive Z:. HALVANE_WINDOWS_BUILD is the Windows build's folder.
set -eu
bundle=$(cd "$1" && pwd)
exec wine "$HALVANE_WINDOWS_BUILD/halvane_test_host_artefacts/Release/halvane_test_host.exe" \
    "Z:$bundle/Contents/x86_64-win/$(basename "$bundle")"
