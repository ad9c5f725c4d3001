#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# xq520dbg.exe's command line, before any window opens: the version and the help on standard
# output, anything else refused with the usage on standard error and status 2.
# Run by wine-test.sh --shell -- dbg-options-wine-test.sh XQ520DBG.exe
set -uo pipefail
dbg=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/xq520-dbgopt.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

failed=0
# expect STATUS PATTERN-ON-STDOUT PATTERN-ON-STDERR ARGUMENT ("" for a stream that stays empty)
expect() {
    local status=$1 out=$2 err=$3 arg=$4
    wine "$dbg" "$arg" >"$work/out" 2>"$work/err"
    local got=$?
    local why=""
    [ "$got" -eq "$status" ] || why="status $got"
    if [ -n "$out" ]; then grep -q "$out" "$work/out" || why="$why, no '$out' on stdout"
    elif [ -s "$work/out" ]; then why="$why, stdout not empty"; fi
    if [ -n "$err" ]; then grep -q "$err" "$work/err" || why="$why, no '$err' on stderr"
    elif [ -s "$work/err" ]; then why="$why, stderr not empty"; fi
    if [ -z "$why" ]; then
        echo "ok: $arg"
    else
        echo "FAILED: $arg: $why; stdout '$(cat "$work/out")', stderr '$(cat "$work/err")'"
        failed=$((failed + 1))
    fi
}
expect 0 '^xq520dbg [0-9]' '' --version
expect 0 '^xq520dbg [0-9]' '' -V
expect 0 '^Usage: xq520dbg' '' --help
expect 0 '^Usage: xq520dbg' '' -h
expect 2 '' 'unknown option --no-such-option' --no-such-option
expect 2 '' '^Usage: xq520dbg' --no-such-option
expect 2 '' "unexpected argument COM3" COM3
[ "$failed" -eq 0 ]
