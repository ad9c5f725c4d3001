#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs one fuzz target for a few seconds from its seeds. Any failure the fuzzer finds fails the test.
# A target that is not built fails too when REQUIRED is 1 (the test command builds the targets
# first); otherwise it is skipped with exit 77, which nothing else here can return.
# Usage: run_fuzzer.sh FUZZER SEEDS SECONDS ARTIFACTS REQUIRED
fuzzer=$1 seeds=$2 seconds=$3 artifacts=$4 required=$5
if [ ! -x "$fuzzer" ]; then
    if [ "$required" = 1 ]; then
        echo "FAIL: not built: $fuzzer (scripts/fuzz.sh --build makes it)"
        exit 1
    fi
    echo "SKIPPED: not built: $fuzzer (scripts/fuzz.sh --build makes it)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"
# New inputs go to the scratch folder, so the committed seeds never change; a failing input is
# kept in the artifacts folder. libFuzzer's own default exit status for a crash is 77, so every
# kind of failure is mapped to 1 here.
"$fuzzer" "$work" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -error_exitcode=1 -timeout_exitcode=1 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$(basename "$fuzzer")-"
status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL: $(basename "$fuzzer") exited with status $status"
    exit 1
fi
