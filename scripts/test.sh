#!/usr/bin/env bash
# Builds everything and runs every test: a ThreadSanitizer build of the engine and link tests, a
# bounded fuzzing run of the link's message handlers and of state restoring, the Windows build
# checked under Wine against this one, then the whole suite, whose tests that open windows get a
# virtual display. Everything that binds the link's port runs in a network namespace of its own
# (scripts/in-private-network.sh), and one at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-packages.sh
halvane_install_packages "${HALVANE_BUILD_PACKAGES[@]}" "${HALVANE_TEST_PACKAGES[@]}"

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"

tests/tsan/run-tsan.sh
tests/fuzz/run-fuzz.sh
tests/windows/run-windows-checks.sh

xvfb-run -a -s "-screen 0 1920x1080x24" scripts/with-window-manager.sh \
    ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
