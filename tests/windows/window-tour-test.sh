#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Both windows, every button in group order with the same inputs, against two fast simulators:
# the Windows window's log pane must hold exactly the Linux window's lines (time stamps aside) and
# the file each wrote to its chip's disk must be the same, byte for byte; then again with the line
# view on, where the bytes of every exchange must match too.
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
# Time stamps, the line view's timings and the rich edit's CR go; everything else must match.
unstamp() { tr -d '\r' <"$1" | sed -E 's/^[0-9]{2}:[0-9]{2}:[0-9]{2}\t//; s/  \([0-9]+\.[0-9] ms\)$//'; }
# Each pass on the disks the passes before left: the first as described, the second with the line
# view showing every exchange's bytes. TOUR_PASSES names the passes (window-remote-tour-test.sh).
for pass in ${TOUR_PASSES:-plain bytes}; do
    case $pass in
    plain) options=() ;;
    bytes) options=(--bytes) ;;
    *) fail "no pass '$pass'" ;;
    esac
    QT_QPA_PLATFORM=offscreen "$tour" --com 16 --text "$text" "${options[@]}" \
        --screenshot "$work/shot.png" >"$work/linux.out" || fail "$pass: the Linux tour failed"
    grep -v '^screenshot: ' "$work/linux.out" >"$work/linux.log"

    XQ520_DBG_EXE=$program XQ520_TOUR_LOG=$work/windows.log XQ520_TOUR_TEXT=$text \
        XQ520_TOUR_ARGS="${options[*]}" \
        wine "$driver" --gtest_filter=WindowTour.EveryButtonInGroupOrder </dev/null ||
        fail "$pass: the Windows tour failed"

    diff <(unstamp "$work/linux.log") <(unstamp "$work/windows.log") ||
        fail "$pass: the Windows log differs from the Linux log (< Linux, > Windows)"
    cmp "$work/disk/DEMO.TXT" "$XQ520_DISK_PATH/DEMO.TXT" ||
        fail "$pass: the files on the two disks differ"
    # Alike could be both without bytes, or both with them: the line view shows what each
    # button's exchange sent, and only when asked.
    sent=$(grep -c '^    → ' "$work/windows.log")
    case $pass in
    plain) [ "$sent" -eq 0 ] || fail "plain: $sent exchanges showed their bytes" ;;
    bytes) [ "$sent" -ge 12 ] || fail "bytes: only $sent exchanges showed their bytes" ;;
    esac
    echo "window-tour-test: $pass: $(wc -l <"$work/linux.log") log lines and" \
        "$(wc -c <"$work/disk/DEMO.TXT") bytes on disk alike"
done
