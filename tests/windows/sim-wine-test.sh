#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# xq520sim.exe under Wine, as a Windows user starts it: serving RFC 2217 on the loopback with
# COM N mapped to it in the registry; xq520ctl.exe on COM N (version, put and get of every byte
# value compared with the disk folder), the Linux xq520ctl on the printed name, and the mapping
# gone once the simulator stops.
#   wine-test.sh --shell -- sim-wine-test.sh XQ520SIM.exe XQ520CTL.exe XQ520DBG-PORTS.exe LINUX-XQ520CTL
set -uo pipefail
# shellcheck source=wine-checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-checks.sh"

sim=$1 ctl=$2 ports=$3 linuxctl=$4
com=14
enter_work xq520-simwine
simpid=""
cleanup() {
    [ -n "$simpid" ] && kill "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir disk

# The help speaks Windows: the registry's mapping and rfc2217://, no pseudo-terminal, no ports
# folder; the ports listing ends with a real example.
help=$(wine "$sim" --help 2>&1 | tr -d '\r')
before=$failed
for want in 'rfc2217://127.0.0.1' 'HKEY_CURRENT_USER\Software\xq520dbg\Ports' '%TEMP%'; do
    grep -qF "$want" <<<"$help" || bad "xq520sim.exe --help never says $want"
done
for stale in 'pseudo-terminal' 'ports folder' '/dev/' 'terminal allows'; do
    grep -qF "$stale" <<<"$help" && bad "xq520sim.exe --help still says $stale"
done
[ "$failed" -eq "$before" ] && ok "xq520sim.exe --help in Windows terms"
last=$(wine "$ports" list 2>&1 | tr -d '\r' | tail -n 1)
case $last in
*'COM12 opens \\.\COM12') ok "the ports listing ends with an example: $last" ;;
*) bad "the ports listing ends '$last'" ;;
esac

wine "$sim" --com $com --fast --disk "Z:${work//\//\\}\\disk" >sim.out 2>&1 &
simpid=$!
for _ in $(seq 100); do
    grep -q 'xq520sim: ready' sim.out && break
    sleep 0.1
done
if ! grep -q 'xq520sim: ready' sim.out; then
    echo "FAILED: xq520sim.exe did not start: $(cat sim.out)"
    exit 1
fi
name=$(grep -o 'serving rfc2217://[^ ]*' sim.out | cut -d' ' -f2 | tr -d '\r')
case $name in
rfc2217://127.0.0.1:*) ok "xq520sim.exe serves $name" ;;
*) bad "xq520sim.exe says it serves '$name'" ;;
esac

if wine "$ports" list 2>&1 | tr -d '\r' | grep -q "COM$com  -> $name"; then ok "COM$com is mapped to it"; else
    bad "the mapping of COM$com: $(wine "$ports" list 2>&1)"
fi
out=$(wine "$ctl" --port COM$com version 2>&1 | tr -d '\r')
if [ "$out" = "version 0x43 (67)" ]; then ok "xq520ctl.exe on COM$com"; else bad "version: $out"; fi

python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 10 + b"\xff" * 600)' >all.bin
if wine "$ctl" --port COM$com put all.bin '\ALL.BIN' >out 2>&1 && cmp -s all.bin disk/ALL.BIN; then
    ok "put through xq520sim.exe reaches its disk whole"
else
    bad "put: $(cat out)"
fi
if wine "$ctl" --port COM$com get '\ALL.BIN' back.bin >out 2>&1 && cmp -s all.bin back.bin; then
    ok "get through xq520sim.exe arrives whole"
else
    bad "get: $(cat out)"
fi
out=$("$linuxctl" --port "$name" version 2>&1)
if [ "$out" = "version 0x43 (67)" ]; then ok "the Linux xq520ctl reaches it too"; else bad "Linux: $out"; fi

# Ctrl+C's stand-in: the console's stop; the mapping must go with the simulator.
kill -INT "$simpid" 2>/dev/null
for _ in $(seq 50); do
    kill -0 "$simpid" 2>/dev/null || break
    sleep 0.1
done
wait "$simpid" 2>/dev/null
simpid=""
if wine "$ports" list 2>&1 | grep -q "COM$com "; then bad "COM$com still mapped after the stop"; else
    ok "the mapping goes when the simulator stops"
fi

# --with: the program it starts ends (xq520ctl.exe without arguments prints its usage), so the
# simulator stops by itself and takes its mapping with it, as the Start-menu item with the window.
ctlwin="Z:${ctl//\//\\}"
timeout 30 wine "$sim" --com $com --fast --with "$ctlwin" >with.out 2>&1
status=$?
if [ $status -eq 0 ] && grep -q 'xq520sim: stopped' with.out; then
    ok "--with: the simulator stops when its program ends"
else
    bad "--with: exit $status: $(cat with.out)"
fi
if wine "$ports" list 2>&1 | grep -q "COM$com "; then bad "COM$com still mapped after --with"; else
    ok "--with: the mapping goes too"
fi

tally
