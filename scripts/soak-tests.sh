#!/usr/bin/env bash
# Runs the whole test command, scripts/test.sh (builds, ThreadSanitizer run, fuzzing, every
# test), several times in a row: scripts/soak-tests.sh [RUNS], 5 runs by default. Runs 1, 3, 5, …
# have every core kept busy by loops this script starts for the run and stops after it, so a
# test that leans on timing shows itself. Each run's output is kept in build/soak/run-<n>.log;
# at the end it prints how many runs failed and which tests failed how often. Fails when any
# run failed.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/soak-tests.sh [RUNS]   (RUNS a whole number from 1, 5 by default)" >&2
    exit 2
fi

logs=build/soak
mkdir -p "$logs"
cores=$(nproc)

busy=()
stop_busy_loops()
{
    [ ${#busy[@]} -eq 0 ] && return 0
    kill "${busy[@]}" 2>/dev/null || true
    wait "${busy[@]}" 2>/dev/null || true
    busy=()
}
trap stop_busy_loops EXIT

start_busy_loops()
{
    for ((core = 0; core < cores; ++core)); do
        (while :; do :; done) &
        busy+=($!)
    done
}

# The failed tests of a run's log, one a line, each after the build directory it ran in, and the
# failed fuzz targets.
failed_tests()
{
    awk '/^Test project /  { project = $3; sub(/.*\//, "", project) }
         /The following tests FAILED:/ { listing = 1; next }
         listing && /^[[:space:]]+[0-9]+ - / { sub(/^[[:space:]]+[0-9]+ - /, ""); print project ": " $0; next }
         { listing = 0 }
         /^Failed fuzz targets: / { sub(/^Failed fuzz targets: /, ""); n = split($0, names, " ");
                                    for (i = 1; i <= n; ++i) print "fuzz: " names[i] }' "$1"
}

echo "Soak: $runs runs of scripts/test.sh on $cores cores; odd runs with every core busy"
grep -m1 '^model name' /proc/cpuinfo | sed 's/^model name[[:space:]]*: /Processor: /' || true
echo "Processor flags: $(grep -m1 -o -w -E 'avx|fma|avx2|avx512f' /proc/cpuinfo | sort -u | tr '\n' ' ')"

failed_runs=0
failures=()

for ((run = 1; run <= runs; ++run)); do
    load=idle
    if ((run % 2 == 1)); then
        load=loaded
        start_busy_loops
    fi

    log="$logs/run-$run.log"
    started=$(date +%s)
    if scripts/test.sh >"$log" 2>&1; then
        result=passed
    else
        result=FAILED
        failed_runs=$((failed_runs + 1))
    fi
    stop_busy_loops

    mapfile -t failed < <(failed_tests "$log")
    if [ "$result" = FAILED ] && [ ${#failed[@]} -eq 0 ]; then
        failed=("(no test named: the run stopped before or outside the tests; see $log)")
    fi
    failures+=("${failed[@]}")

    echo "Run $run/$runs ($load): $result in $(($(date +%s) - started)) s, log $log"
    for name in "${failed[@]}"; do
        echo "    $name"
    done
done

echo
echo "Soak result: $failed_runs of $runs runs failed"
if [ ${#failures[@]} -gt 0 ]; then
    echo "Failed tests (runs in which each failed):"
    printf '%s\n' "${failures[@]}" | sort | uniq -c | sort -rn
fi

[ "$failed_runs" -eq 0 ]
