#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the core's firmware on QEMU's mps2-an385 against xq520sim on the paced 9600-baud line:
# first a chip that answers (every step's report, then the disk file byte by byte), then a silent
# chip (the time-out reported within its bound, and the firmware returns). Every wait is bounded.
set -euo pipefail
sim=$1 qemu=$2 firmware=$3

work=$(mktemp -d)
sim_pid=
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config

start_sim() { # options...
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" && wait "$sim_pid" 2>/dev/null || true
    fi
    "$sim" --com 6 "$@" >"$work/sim.out" 2>&1 </dev/null &
    sim_pid=$!
    for _ in $(seq 100); do
        grep -q 'xq520sim: ready' "$work/sim.out" && break
        sleep 0.1
    done
    device=$(sed -n 's/^xq520sim: COM6 is \(\/dev\/[^ ]*\).*/\1/p' "$work/sim.out")
    [ -n "$device" ] || { echo "xq520sim did not start:"; cat "$work/sim.out"; exit 1; }
}

run_firmware() { # seconds allowed; sets status, out
    status=0
    out=$(timeout "$1" "$qemu" -M mps2-an385 -cpu cortex-m3 -nographic -monitor none \
        -semihosting-config enable=on,target=native -kernel "$firmware" \
        -chardev "serial,id=chip,path=$device" -serial chardev:chip -serial stdio) || status=$?
    echo "$out"
}

fail() {
    echo "FAILED: $*"
    exit 1
}

echo "== against a chip that answers"
mkdir "$work/disk"
start_sim --disk "$work/disk"
run_firmware 120
[ "$status" -eq 0 ] || fail "the firmware ended with status $status (124 if it did not end in time)"
expected="version: 0x43
test command: 0xa5
set mode 6: 0x51
disk status: 0x14
disk ready: 0x14
create: 0x14
write 3000: 0x14
seek 0: 0x14
read piece: 0x14
read piece: 0x14
read piece: 0x14
read piece: 0x14
read piece: 0x14
read back: 3000 bytes match
close: 0x14
open: 0x14
read 16: 0x14
PASSED"
[ "$(echo "$out" | tail -n +2)" = "$expected" ] || fail "the firmware's report differs from:
$expected"
# The file on the simulated disk, byte by byte: byte i is (i * 31 + 7) mod 251.
[ -f "$work/disk/FW.TXT" ] || fail "no FW.TXT on the simulated disk"
od -An -v -tu1 -w1 "$work/disk/FW.TXT" | awk '
    { if ($1 != ((NR - 1) * 31 + 7) % 251) { printf "FW.TXT byte %d is %d, not %d\n", NR - 1, $1,
          ((NR - 1) * 31 + 7) % 251; bad = 1; exit } }
    END { if (!bad && NR != 3000) { printf "FW.TXT holds %d bytes, not 3000\n", NR; bad = 1 }
          exit bad }' || fail "the disk file differs"
echo "FW.TXT: 3000 bytes as written"

echo "== against a silent chip"
start_sim --silent --disk "$work/disk"
run_firmware 30
[ "$status" -eq 1 ] || fail "the firmware ended with status $status, not 1 (124 if it did not end in time)"
waited=$(echo "$out" | sed -n 's/^version: time-out after \([0-9]*\) ms$/\1/p')
[ -n "$waited" ] || fail "no time-out reported"
# A one-byte read may wait XQ520_READ_TOTAL_MS(1) = 2020 ms; a few ms more for the tick's grain.
[ "$waited" -ge 2020 ] && [ "$waited" -le 2040 ] || fail "waited $waited ms, not 2020 to 2040"
echo "PASSED"
