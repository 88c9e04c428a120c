#!/usr/bin/env bash
# Builds the shared code, the engine and link tests and the host-thread exercise with clang and
# ThreadSanitizer into its own build directory and runs them. The first report fails the run;
# tests/tsan/tsan.supp may only hold reports inside JUCE itself, each with its reason.
# The tests bind the link's port 2037; each runs in a network namespace of its own, as in the
# main build (tests/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${HALVANE_TSAN_BUILD_DIR:-build-tsan}
jobs=$(nproc)

# Also in force while the build lists each program's tests by running it.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan/tsan.supp"

cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVANE_TSAN=ON -DHALVANE_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$jobs" --target halvane_engine_tests halvane_link_tests halvane_tsan_host_threads

# Only the programs built above: the other test programs' placeholders are left out.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 -E '_NOT_BUILT$'
