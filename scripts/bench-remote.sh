#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The network line's figures (docs/performance.md, section 10), against the paced simulator:
# through Debian's ser2net on the loopback (chardelay off, then on) beside pyserial's RFC 2217
# client, through the simulator's own RFC 2217 server, what a purge costs, and xq520ctl's copies
# and eight lines at once over the network (bench_ctl --remote).
#   scripts/bench-remote.sh [BUILD-DIR]   (default build; its benchmarks must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
for p in sim/xq520sim bench/bench_line bench/bench_purge bench/bench_ctl; do
    [ -x "$build/$p" ] || { echo "bench-remote: $build/$p is not built" >&2; exit 1; }
done
command -v ser2net >/dev/null || [ -x /usr/sbin/ser2net ] || { echo "bench-remote: no ser2net" >&2; exit 1; }
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/xq520dbg/ports"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
ready() { for _ in $(seq 100); do grep -q 'xq520sim: ready' "$1" && return 0; sleep 0.1; done; return 1; }
free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# The paced simulator on a pseudo-terminal (COM 5), and ser2net in front of it on COM 6.
"$build/sim/xq520sim" --com 5 >"$work/sim.out" 2>&1 &
pids+=($!)
ready "$work/sim.out"
device=$(readlink "$XDG_CONFIG_HOME/xq520dbg/ports/COM5")
serve() { # serve CHARDELAY: ser2net on a new port, COM 6 mapped to it
    local port
    port=$(free_port)
    printf 'connection: &bench\n    accepter: telnet(rfc2217),tcp,127.0.0.1,%s\n    connector: serialdev,%s,9600n81,local\n    options:\n      chardelay: %s\n' \
        "$port" "$device" "$1" >"$work/ser2net.yaml"
    /usr/sbin/ser2net -n -c "$work/ser2net.yaml" >/dev/null 2>&1 &
    s2n=$!
    pids+=($s2n)
    sleep 0.5
    ln -sfn "rfc2217://127.0.0.1:$port" "$XDG_CONFIG_HOME/xq520dbg/ports/COM6"
    url="rfc2217://127.0.0.1:$port"
}
serve false
"$build/bench/bench_line" 6 20 ser2net
"$build/bench/bench_purge" 6 50 ser2net
/usr/bin/python3 bench/pyserial_remote.py "$url" 50 ser2net.pyserial
kill "$s2n"; wait "$s2n" 2>/dev/null || true
serve true
"$build/bench/bench_line" 6 5 ser2net_chardelay | grep QueryVersion
kill "$s2n"; wait "$s2n" 2>/dev/null || true
"$build/bench/bench_line" 5 20 pty

# The simulator's own server, paced, on COM 7.
"$build/sim/xq520sim" --rfc2217 0 --com 7 >"$work/sim7.out" 2>&1 &
pids+=($!)
ready "$work/sim7.out"
"$build/bench/bench_line" 7 20 simserver
"$build/bench/bench_purge" 7 50 simserver

[ "${XQ520_BENCH_REMOTE_CTL:-1}" = 0 ] || "$build/bench/bench_ctl" --remote
