#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks on a built program as a user runs it:
#   program_test.sh version PROGRAM EXPECTED   --version prints exactly EXPECTED and succeeds
#   program_test.sh no-display PROGRAM         without a display: one line naming
#                                              scripts/run.sh on stderr, nothing on stdout, status 1
set -u
check=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $check in
version)
    "$program" --version >"$work/out" 2>"$work/err"
    status=$?
    expected=$(printf '%s\n' "$3")
    if [ $status -ne 0 ] || [ "$(cat "$work/out"; echo .)" != "$expected
." ] || [ -s "$work/err" ]; then
        echo "status $status, stdout '$(cat "$work/out")', stderr '$(cat "$work/err")';" \
            "expected status 0 and '$3'"
        exit 1
    fi
    ;;
no-display)
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" >"$work/out" 2>"$work/err"
    status=$?
    cat "$work/err"
    if [ $status -ne 1 ] || [ -s "$work/out" ] || [ "$(wc -l <"$work/err")" -ne 1 ] ||
        ! grep -q 'scripts/run.sh' "$work/err"; then
        echo "status $status, stdout '$(cat "$work/out")', $(wc -l <"$work/err") line(s) on stderr;" \
            "expected status 1 and one line naming scripts/run.sh"
        exit 1
    fi
    ;;
*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
