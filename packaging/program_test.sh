#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks on a built program as a user runs it:
#   program_test.sh options PROGRAM EXPECTED   --version and -V print exactly EXPECTED and succeed;
#                                              --help and -h print the usage and succeed; an
#                                              unknown option is refused: the usage on stderr,
#                                              nothing on stdout, status 2
#   program_test.sh no-display PROGRAM         without a display: one line naming xq520ctl (what
#                                              an installed user can run) on stderr, nothing on
#                                              stdout, status 1
set -u
check=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the program with one argument; its status, stdout and stderr in $status, out and err.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$program" "$1" \
        >"$work/out" 2>"$work/err"
    status=$?
}
failed() {
    echo "$program $1: status $status, stdout '$(cat "$work/out")', stderr '$(cat "$work/err")';" \
        "expected $2"
    exit 1
}

case $check in
options)
    expected=$(printf '%s\n' "$3")
    for option in --version -V; do
        run $option
        if [ $status -ne 0 ] || [ "$(cat "$work/out"; echo .)" != "$expected
." ] || [ -s "$work/err" ]; then
            failed $option "status 0 and '$3'"
        fi
    done
    for option in --help -h; do
        run $option
        if [ $status -ne 0 ] || ! grep -q '^Usage: ' "$work/out" || [ -s "$work/err" ]; then
            failed $option "status 0 and the usage on stdout"
        fi
    done
    run --no-such-option
    if [ $status -ne 2 ] || [ -s "$work/out" ] || ! grep -q 'no-such-option' "$work/err" ||
        ! grep -q 'Usage: ' "$work/err"; then
        failed --no-such-option "status 2, the option and the usage on stderr"
    fi
    ;;
no-display)
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" >"$work/out" 2>"$work/err"
    status=$?
    cat "$work/err"
    if [ $status -ne 1 ] || [ -s "$work/out" ] || [ "$(wc -l <"$work/err")" -ne 1 ] ||
        ! grep -q 'xq520ctl' "$work/err" || grep -q 'scripts/' "$work/err"; then
        echo "status $status, stdout '$(cat "$work/out")', $(wc -l <"$work/err") line(s) on stderr;" \
            "expected status 1 and one line naming xq520ctl, not the source tree's scripts"
        exit 1
    fi
    ;;
*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
