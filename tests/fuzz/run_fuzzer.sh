#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs one fuzz target for a few seconds from its seeds. Any failure the fuzzer finds fails the test.
# Usage: run_fuzzer.sh FUZZER SEEDS SECONDS ARTIFACTS
fuzzer=$1 seeds=$2 seconds=$3 artifacts=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"
# New inputs go to the scratch folder, so the committed seeds never change; a failing input is
# kept in the artifacts folder.
"$fuzzer" "$work" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$(basename "$fuzzer")-"
status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL: $(basename "$fuzzer") exited with status $status"
    exit 1
fi
