#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs one fuzz target for a few seconds from its seeds; exit 77 (skipped) when it is not built.
# Usage: run_fuzzer.sh FUZZER SEEDS SECONDS ARTIFACTS
fuzzer=$1 seeds=$2 seconds=$3 artifacts=$4
if [ ! -x "$fuzzer" ]; then
    echo "not built: $fuzzer (scripts/fuzz.sh --build makes it)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"
# New inputs go to the scratch folder, so the committed seeds never change; a failing input is
# kept in the artifacts folder. libFuzzer's own status for a failure is 77, the test's "skipped":
# a found fault must fail the test instead.
"$fuzzer" "$work" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -error_exitcode=1 -timeout_exitcode=1 -print_final_stats=1 -artifact_prefix="$artifacts/$(basename "$fuzzer")-"
