#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# xq520dbg.exe's command line, before any window opens: redirected, the version and the help on
# standard output, anything else refused with the usage on standard error and status 2; without
# a redirection (as from cmd, or Explorer) the same texts in a box, the status held until its OK.
# Run by wine-test.sh --display --shell -- dbg-options-wine-test.sh XQ520DBG.exe BOXREADER.exe
set -uo pipefail
dbg=$1 boxreader=$2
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
expect 2 '' "unexpected argument 'COM3'" COM3

# boxed STATUS PATTERN-IN-THE-BOX ARGUMENT: standard output and error are no file and no pipe.
boxed() {
    local status=$1 text=$2 arg=$3
    wine "$dbg" "$arg" </dev/null >/dev/null 2>&1 &
    local pid=$!
    local box why=""
    box=$(wine "$boxreader" xq520dbg 15 | tr -d '\r')
    wait "$pid"
    local got=$?
    [ "$got" -eq "$status" ] || why="status $got"
    grep -q "$text" <<<"$box" || why="$why, no '$text' in the box '$box'"
    if [ -z "$why" ]; then
        echo "ok: $arg in a box"
    else
        echo "FAILED: $arg in a box: $why"
        failed=$((failed + 1))
    fi
}
boxed 0 '^Usage: xq520dbg' --help
boxed 0 '^xq520dbg [0-9]' --version
boxed 2 'unknown option --no-such-option' --no-such-option
[ "$failed" -eq 0 ]
