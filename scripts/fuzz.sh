#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer,
# optimised) in build-fuzz, then runs each on its committed seeds and prints libFuzzer's figures.
#   scripts/fuzz.sh           60 s per target
#   scripts/fuzz.sh 600       ten minutes per target
#   scripts/fuzz.sh --build   build only
# (The test command's sanitizer build has the targets too, for runs of a few seconds.)
# New inputs go to build-fuzz/corpus/<target>, a failing input to build-fuzz/artifacts/, and each
# run's log to build-fuzz/fuzz-<target>.log. The build folder may be set with $XQ520_FUZZ_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${XQ520_FUZZ_BUILD:-build-fuzz}
targets=(chiplink chipmodel hexdump filename rfc2217client)

cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DXQ520_SANITIZE=ON -DXQ520_FUZZ=ON -DXQ520_TESTS=OFF -DXQ520_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzzers
[ "${1:-}" = --build ] && exit 0
seconds=${1:-60}

mkdir -p "$build/artifacts"
status=0
for t in "${targets[@]}"; do
    mkdir -p "$build/corpus/$t"
    echo "== fuzz_$t, $seconds s"
    log="$build/fuzz-$t.log"
    if ! "$build/fuzz/fuzz_$t" "$build/corpus/$t" "fuzz/corpus/$t" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$t-" 2>"$log"; then
        status=1
        grep -E -A12 "ERROR|fuzz: " "$log" | head -40
    fi
    grep -E "DONE|number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss" "$log"
    echo "corpus: $(find "$build/corpus/$t" "fuzz/corpus/$t" -type f | wc -l) inputs"
done
exit $status
