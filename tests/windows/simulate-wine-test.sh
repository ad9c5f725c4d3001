#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# xq520dbg.exe --simulate, as the Start-menu item runs it: a simulated chip on the first free COM
# number, chosen in the window; a second start takes the next number; a window's end takes its
# simulator, mapping and disk folder with it; a killed simulator's mapping is removed at the next
# start (with its disk folder), and at the next open, which says what happened; a user's own
# mapping to this PC is never taken for one.
#   wine-test.sh --display --shell -- simulate-wine-test.sh XQ520DBG.exe XQ520DBG-PORTS.exe XQ520CTL.exe
#       XQ520SIM.exe
set -uo pipefail
# shellcheck source=wine-checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-checks.sh"

ports=$2 ctl=$3
enter_work xq520-simulate
# As installed: the simulator beside the window.
cp "$1" "$4" .
dbg=$work/$(basename "$1")
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

# kill_simulator WHICH: kills the one xq520sim.exe running, by its Linux process: the one whose
# program (the first word, not an argument) is xq520sim.exe in this test's own prefix.
kill_simulator() {
    local simpid="" p
    for p in /proc/[0-9]*; do
        { tr '\0' '\n' <"$p/cmdline"; } 2>/dev/null | head -n 1 | grep -q 'xq520sim\.exe$' || continue
        { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
        simpid=${p#/proc/}
        break
    done
    if [ -n "$simpid" ] && kill -KILL "$simpid"; then
        ok "$1 simulator (process $simpid) killed"
    else
        bad "no simulator to kill"
    fi
    sleep 0.5
}
mapped() { wine "$ports" list 2>&1 | tr -d '\r' | grep -q "COM$1  -> rfc2217://127.0.0.1:"; }
# until STATE N: waits up to 5 s for COM N to be mapped (yes) or not (no).
until_mapped() {
    for _ in $(seq 50); do
        if mapped "$2"; then [ "$1" = yes ] && return 0; else [ "$1" = no ] && return 0; fi
        sleep 0.1
    done
    return 1
}
disks() { find "$WINEPREFIX/drive_c" -maxdepth 6 -type d -name 'xq520sim-disk.*' 2>/dev/null | wc -l; }
# The prefix has Windows ports of its own (COM1 to COM9 of the stage): the first free number
# follows them, and the next free one the first's.
free=()
for n in $(seq 1 32); do
    wine "$ports" list 2>&1 | tr -d '\r' | grep -q "^  COM$n\$" || free+=("$n")
    [ ${#free[@]} -eq 3 ] && break
done
a=${free[0]} b=${free[1]} c=${free[2]}
# The user's own mapping to this PC (a tunnel, a local server) that is down: never taken for a
# killed simulator's, by a start or by an open.
down=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
wine "$ports" map $c "rfc2217://127.0.0.1:$down" >/dev/null 2>&1 || bad "cannot map COM$c"

wine "$dbg" --simulate >first.out 2>&1 &
first=$!
pids+=("$first")
if until_mapped yes $a; then ok "--simulate maps COM$a"; else bad "--simulate: COM$a not mapped: $(cat first.out)"; fi
out=$(wine "$ctl" --port COM$a version 2>&1 | tr -d '\r')
if [ "$out" = "version 0x43 (67)" ]; then ok "the simulated chip answers on COM$a"; else bad "version: $out"; fi
[ "$(disks)" -eq 1 ] && ok "its disk folder is in %TEMP%" || bad "disk folders in %TEMP%: $(disks)"

wine "$dbg" --simulate >second.out 2>&1 &
second=$!
pids+=("$second")
if until_mapped yes $b; then ok "a second start takes COM$b"; else bad "second start: $(cat second.out)"; fi
mapped $a && ok "COM$a stays the first's" || bad "COM$a lost at the second start"

# The first window ends: its simulator, mapping and disk go; the second's stay.
kill "$first"
wait "$first" 2>/dev/null
if until_mapped no $a; then ok "COM$a's mapping goes with the first window"; else bad "COM$a still mapped"; fi
mapped $b && ok "COM$b stays while the second runs" || bad "COM$b went with the first window"
sleep 0.5
[ "$(disks)" -eq 1 ] && ok "the first's disk folder is gone" || bad "disk folders: $(disks)"

# The second simulator killed outright: its mapping stays behind until the next start.
kill_simulator "the second"
sleep 0.5
mapped $b && ok "a killed simulator leaves COM$b mapped" || bad "COM$b went with the kill"
kill "$second"
wait "$second" 2>/dev/null

wine "$dbg" --simulate >third.out 2>&1 &
third=$!
pids+=("$third")
if until_mapped yes $a; then ok "the next start takes COM$a again"; else bad "third start: $(cat third.out)"; fi
if mapped $b; then bad "the stale COM$b mapping stays after the next start"; else
    ok "the next start removes the stale COM$b mapping"
fi
[ "$(disks)" -eq 1 ] && ok "and the killed simulator's disk folder" || bad "disk folders: $(disks)"

mapped $c && ok "a start leaves the user's COM$c alone" || bad "a start removed the user's COM$c"
out=$(wine "$ctl" --port COM$c version 2>&1 | tr -d '\r')
case $out in
*"no longer running"*) bad "the open of the user's COM$c says: $out" ;;
*"refused"*) ok "the open of the user's COM$c says: $out" ;;
*) bad "the open of the user's COM$c says: $out" ;;
esac
mapped $c && ok "and leaves it mapped" || bad "the open removed the user's COM$c"
wine "$ports" unmap $c >/dev/null 2>&1

# At the next open of a killed simulator's COM number: the words say so and how to start it, and
# the stale mapping goes.
kill_simulator "the third"
out=$(wine "$ctl" --port COM$a version 2>&1 | tr -d '\r')
case $out in
*"no longer running"*"xq520dbg with a simulated chip"*) ok "the next open says: $out" ;;
*) bad "the next open of a killed simulator's COM$a says: $out" ;;
esac
if mapped $a; then bad "COM$a still mapped after that open"; else ok "that open removed COM$a's mapping"; fi
kill "$third"
wait "$third" 2>/dev/null

# A last start clears what the killed third left in %TEMP%, and its window's end takes its own:
# nothing of the simulated chip stays behind for the tests after this one.
wine "$dbg" --simulate >fourth.out 2>&1 &
fourth=$!
pids+=("$fourth")
until_mapped yes $a || bad "fourth start: $(cat fourth.out)"
kill "$fourth"
wait "$fourth" 2>/dev/null
until_mapped no $a || bad "COM$a still mapped after the last window ended"
sleep 0.5
[ "$(disks)" -eq 0 ] && ok "no disk folder left in %TEMP%" || bad "disk folders left: $(disks)"
pids=()
tally
