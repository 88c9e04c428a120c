#!/usr/bin/env bash
# Builds every libFuzzer target with clang, ASan and UBSan into its own build directory and runs
# each for a bounded time (HALVANE_FUZZ_SECONDS, 30 by default) from its seed corpus in
# tests/fuzz/corpus/<name>/. A crash, a sanitizer report, a leak, a time-out or a broken invariant
# fails the run; the input that did it is left in <build>/artifacts/<name>/.
# The targets bind the link's port 2037, so each runs in a network namespace of its own
# (scripts/in-private-network.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${HALVANE_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${HALVANE_FUZZ_SECONDS:-30}

cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVANE_FUZZ=ON -DHALVANE_BUILD_TESTS=OFF -DHALVANE_BUILD_BENCHMARKS=OFF

names=()
for corpus in tests/fuzz/corpus/*/; do
    names+=("$(basename "$corpus")")
done
cmake --build "$build" -j "$(nproc)" --target "${names[@]/#/halvane_fuzz_}"

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/fuzz/ubsan.supp"

failed=()

for name in "${names[@]}"; do
    generated="$build/generated-corpus/$name"
    artifacts="$build/artifacts/$name/"
    log="$build/fuzz-$name.log"
    mkdir -p "$generated" "$artifacts"

    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$artifacts")
    if [ -f "tests/fuzz/$name.dict" ]; then
        options+=(-dict="tests/fuzz/$name.dict")
    fi

    # New inputs go to the first directory, so the committed seeds stay as they are.
    echo "Fuzzing $name for $seconds s (log: $log)"
    if ! scripts/in-private-network.sh "$build/tests/fuzz/halvane_fuzz_$name" "${options[@]}" "$generated" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
        tail -n 80 "$log" >&2
        echo "Fuzz target $name failed; the input is in $artifacts" >&2
        failed+=("$name")
        continue
    fi
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log"
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed fuzz targets: ${failed[*]}" >&2
    exit 1
fi
