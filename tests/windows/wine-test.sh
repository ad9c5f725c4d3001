#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one Windows test program under Wine, with a simulated chip on a COM port when asked:
#   wine-test.sh [--com N [--sim SIMULATOR] [--disk] [--kill-file] [-- SIM-OPTION]...]
#                [--locale zh_CN] [--display] [--shell] -- PROGRAM.exe [ARGUMENTS]
# Needs the Wine prefix and server that scripts/test-windows.sh prepares (WINEPREFIX, and
# XDG_CONFIG_HOME whose ports folder the prefix maps COM1-COM9 to). Fails, never skips, when Wine,
# the prefix or the simulator cannot be had.
#   --com N       starts the simulator linked as COM N (its options follow as --opt VALUE pairs)
#   --opt X       one simulator option (repeat: --opt --gap --opt 150)
#   --disk        gives the simulator a disk folder; the program finds it in XQ520_DISK (a Z: path)
#   --kill-file   the program asks for the simulator's death by creating XQ520_KILL_REQUEST and
#                 learns that it is dead from XQ520_KILLED
#   --locale L    runs the program in the locale L.UTF-8, built into a private folder, so that
#                 Wine's ANSI code page and interface language follow it (XQ520_LANG unset)
#   --display     shows the program's windows on the stage's virtual display
#                 (XQ520_WINE_DISPLAY, scripts/wine-display.sh); other tests run without one
#   --shell       runs PROGRAM itself (a script that calls wine), not through wine; it finds the
#                 disk folder's Linux path in XQ520_DISK_PATH
set -uo pipefail

fail() {
    echo "wine-test: $*" >&2
    exit 1
}

com="" sim="" disk=0 killfile=0 locale="" shell=0 display=0
simopts=() runenv=()
while [ $# -gt 0 ]; do
    case $1 in
    --com) com=$2; shift 2 ;;
    --sim) sim=$2; shift 2 ;;
    --opt) simopts+=("$2"); shift 2 ;;
    --disk) disk=1; shift ;;
    --kill-file) killfile=1; shift ;;
    --locale) locale=$2; shift 2 ;;
    --shell) shell=1; shift ;;
    --display) display=1; shift ;;
    --) shift; break ;;
    *) fail "unknown option $1" ;;
    esac
done
[ $# -ge 1 ] || fail "no program given"
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] ||
    fail "no Wine prefix (WINEPREFIX): run the Windows tests through scripts/test-windows.sh"
[ -n "${XDG_CONFIG_HOME:-}" ] || fail "XDG_CONFIG_HOME is not set: see scripts/test-windows.sh"
command -v wine >/dev/null || fail "wine is not installed (scripts/deps.sh installs it)"

work=$(mktemp -d "${TMPDIR:-/tmp}/xq520-winetest.XXXXXX") || fail "no temporary folder"
simpid="" watcher=""
# Running, and not a zombie: a dead simulator's terminal is closed, reaped or not.
alive() {
    local state
    state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) && [ "$state" != Z ]
}
cleanup() {
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null
    if [ -n "$simpid" ] && kill "$simpid" 2>/dev/null; then
        for _ in $(seq 50); do
            alive "$simpid" || break
            sleep 0.1
        done
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A Linux path as the Windows program sees it (Wine's Z: drive is the root).
winpath() { printf 'Z:%s' "${1//\//\\}"; }

if [ -n "$com" ]; then
    [ -x "$sim" ] || fail "no simulator at '$sim' (configure with -DXQ520_SIM=/path/to/xq520sim)"
    export XQ520_COM=$com
    link="$XDG_CONFIG_HOME/xq520dbg/ports/COM$com"
    rm -f "$link"
    # The disk inside the work folder even where the test does not look at it: a simulator
    # killed by the test cannot remove a folder of its own.
    mkdir "$work/disk"
    simopts+=(--disk "$work/disk")
    if [ $disk -eq 1 ]; then
        export XQ520_DISK XQ520_DISK_PATH=$work/disk
        XQ520_DISK=$(winpath "$work/disk")
    fi
    "$sim" --com "$com" "${simopts[@]}" >"$work/sim.out" 2>&1 &
    simpid=$!
    disown "$simpid" # no job report when --kill-file kills it
    for _ in $(seq 100); do
        grep -q 'xq520sim: ready' "$work/sim.out" && break
        alive "$simpid" || break
        sleep 0.1
    done
    grep -q 'xq520sim: ready' "$work/sim.out" || {
        cat "$work/sim.out" >&2
        fail "the simulator did not start on COM$com"
    }
    if [ $killfile -eq 1 ]; then
        export XQ520_KILL_REQUEST XQ520_KILLED
        XQ520_KILL_REQUEST=$(winpath "$work/kill-request")
        XQ520_KILLED=$(winpath "$work/killed")
        (
            while [ ! -e "$work/kill-request" ]; do sleep 0.05; done
            kill -KILL "$simpid"
            while alive "$simpid"; do sleep 0.05; done
            touch "$work/killed"
        ) &
        watcher=$!
    fi
fi

if [ -n "$locale" ]; then
    mkdir "$work/locale"
    localedef -i "$locale" -f UTF-8 "$work/locale/$locale.UTF-8" >/dev/null 2>&1 ||
        fail "cannot build the locale $locale.UTF-8 (needs the locales package)"
    # Only for the program: this shell itself cannot use the private locale. The locale's
    # language is the user's interface language too: the window follows it, as on that Windows.
    runenv+=(-u XQ520_LANG LOCPATH="$work/locale" LANG="$locale.UTF-8" LC_ALL="$locale.UTF-8")
fi
if [ $display -eq 1 ]; then
    [ -n "${XQ520_WINE_DISPLAY:-}" ] ||
        fail "no display for windows: run through scripts/test-windows.sh (scripts/wine-display.sh)"
    runenv+=(DISPLAY="$XQ520_WINE_DISPLAY")
fi

if [ $shell -eq 1 ]; then
    env "${runenv[@]}" WINEDEBUG=-all "$@"
else
    env "${runenv[@]}" WINEDEBUG=-all wine "$@"
fi
rc=$?
if [ -n "$simpid" ] && ! alive "$simpid" && [ $killfile -eq 0 ]; then
    cat "$work/sim.out" >&2
    fail "the simulator ended during the test"
fi
exit $rc
