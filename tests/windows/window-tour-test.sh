#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Both windows, every button in group order with the same inputs, against two fast simulators:
# the Windows window's log pane must hold exactly the Linux window's lines (time stamps aside) and
# the file each wrote to its chip's disk must be the same, byte for byte.
#   window-tour-test.sh SIMULATOR LINUX-TOUR DRIVER.exe XQ520DBG.exe
# Run by wine-test.sh --shell --com N --disk --display: the Windows side uses that simulator
# (XQ520_COM, XQ520_DISK_PATH); the Linux side gets one of its own on COM 16.
set -uo pipefail
sim=$1 tour=$2 driver=$3 program=$4
fail() {
    echo "window-tour-test: $*" >&2
    exit 1
}
work=$(mktemp -d "${TMPDIR:-/tmp}/xq520-tour.XXXXXX") || fail "no temporary folder"
simpid=""
cleanup() {
    [ -n "$simpid" ] && kill "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
text=$(printf 'Hello XQ520\nline 2')

mkdir "$work/disk"
"$sim" --com 16 --fast --disk "$work/disk" >"$work/sim.out" 2>&1 &
simpid=$!
for _ in $(seq 100); do
    grep -q 'xq520sim: ready' "$work/sim.out" && break
    sleep 0.1
done
grep -q 'xq520sim: ready' "$work/sim.out" || fail "the Linux side's simulator did not start"
QT_QPA_PLATFORM=offscreen "$tour" --com 16 --text "$text" --screenshot "$work/shot.png" \
    >"$work/linux.out" || fail "the Linux tour failed"
grep -v '^screenshot: ' "$work/linux.out" >"$work/linux.log"

XQ520_DBG_EXE=$program XQ520_TOUR_LOG=$work/windows.log XQ520_TOUR_TEXT=$text \
    wine "$driver" --gtest_filter=Window.EveryButtonInGroupOrder </dev/null ||
    fail "the Windows tour failed"

# Time stamps and the rich edit's CR go; everything else must match.
unstamp() { sed -E 's/^[0-9]{2}:[0-9]{2}:[0-9]{2}\t//' "$1" | tr -d '\r'; }
diff <(unstamp "$work/linux.log") <(unstamp "$work/windows.log") ||
    fail "the Windows log differs from the Linux log (< Linux, > Windows)"
cmp "$work/disk/DEMO.TXT" "$XQ520_DISK_PATH/DEMO.TXT" ||
    fail "the files on the two disks differ"
echo "window-tour-test: $(wc -l <"$work/linux.log") log lines and $(wc -c <"$work/disk/DEMO.TXT") bytes on disk alike"
