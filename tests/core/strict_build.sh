#!/bin/sh
# SPDX-License-Identifier: MIT
# Compiles the C core alone with the strict warnings a firmware project may use, under each
# compiler given as "name command [flags...]" lines on standard input; any warning fails.
set -eu
core=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
n=0
while read -r name cmd; do
    n=$((n + 1))
    # shellcheck disable=SC2086
    if $cmd -std=c99 -Wall -Wextra -Wconversion -Wpedantic -Werror -Os -c "$core/xq520_core.c" \
        -o "$out/$n.o"; then
        echo "ok: $name"
    else
        echo "FAILED: $name ($cmd)"
        status=1
    fi
done
[ "$n" -gt 0 ] || { echo "no compiler given"; exit 1; }
exit $status
