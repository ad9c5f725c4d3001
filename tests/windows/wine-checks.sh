# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the Wine test scripts share, sourced by each: a work folder of their own, the tally of
# checks, and xq520ctl.exe run with its exit status checked.

# enter_work NAME: a new folder $work, made the current one and removed at exit (a script with more
# to clean up sets its own trap after this, removing $work too).
enter_work() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX") || exit 1
    trap 'rm -rf "$work"' EXIT
    cd "$work" || exit 1
}

passed=0 failed=0
ok() {
    echo "ok: $1"
    passed=$((passed + 1))
}
bad() {
    echo "FAILED: $1"
    failed=$((failed + 1))
}
# The script's last command: the tally, and whether every check passed (and there were any).
tally() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
}

# ctl EXPECTED-STATUS WHAT ARGS...: runs the xq520ctl.exe named by $ctl; its output is in ./out.
# shellcheck disable=SC2154 # each script sets ctl from its arguments
ctl() {
    local want=$1 what=$2
    shift 2
    wine "$ctl" "$@" >out 2>&1
    local got=$?
    # Twice, on a heavily loaded machine, Wine ended an xq520ctl.exe with status 1 before it wrote
    # a word (never seen alone, never reproduced); xq520ctl itself always says why it fails. Such
    # a run is said and made once more: a second silent end fails below.
    if [ "$got" -ne "$want" ] && [ ! -s out ]; then
        echo "note: $what: exit $got with no output at all; once more"
        wine "$ctl" "$@" >out 2>&1
        got=$?
    fi
    [ "$got" -eq "$want" ] && return 0
    bad "$what: exit $got, expected $want; output: $(cat out)"
    return 1
}
