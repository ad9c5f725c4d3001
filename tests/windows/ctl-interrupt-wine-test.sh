#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Ctrl+C in xq520ctl.exe during a put to the paced simulator (Wine turns SIGINT into the console's
# CTRL_C_EVENT): one press finishes the piece and closes the chip's file; a second press a second
# later ends at once and says the file is left open.
# Run by wine-test.sh --com N --disk --shell -- ctl-interrupt-wine-test.sh XQ520CTL.exe
set -uo pipefail
ctl=$1
port=COM$XQ520_COM
work=$(mktemp -d "${TMPDIR:-/tmp}/xq520-ctlint.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
head -c 12000 /dev/urandom >big.bin

failed=0
for presses in 1 2; do
    rm -f "$XQ520_DISK_PATH/BIG.BIN"
    wine "$ctl" --port "$port" put big.bin >out 2>&1 &
    pid=$!
    # The put is under way once the chip's file is there; a piece takes about 4.4 s.
    for _ in $(seq 200); do [ -e "$XQ520_DISK_PATH/BIG.BIN" ] && break; sleep 0.05; done
    sleep 1.5
    kill -INT "$pid"
    if [ "$presses" -eq 2 ]; then
        sleep 1
        kill -INT "$pid"
    fi
    wait "$pid"
    status=$?
    said=$(grep -c "Ctrl+C: finishing the piece on the line" out)
    if [ "$presses" -eq 1 ]; then
        expected="the chip's file is closed"
        after="close 0xb4"
    else
        expected="ended at once; the chip's file \\\\BIG.BIN is left open"
        after="close 0x14"
        # The end cut a chunk short: the chip takes what comes next as the chunk's data until a
        # second of silence makes it drop the chunk (the simulator's frame time-out).
        sleep 1.5
    fi
    wine "$ctl" --port "$port" close >close.out 2>&1
    if [ "$status" -eq 130 ] && [ "$said" -eq 1 ] && grep -q "$expected" out &&
        grep -q "^$after" close.out; then
        echo "ok: $presses press(es)"
    else
        echo "FAILED: $presses press(es): status $status; $(cat out); then $(cat close.out)"
        failed=$((failed + 1))
    fi
done
[ "$failed" -eq 0 ]
