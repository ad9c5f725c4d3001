#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window over a network line that drops and comes back: Debian's ser2net in front of the
# simulator's pseudo-terminal, COM 17 mapped to it with xq520dbg-ports.exe. The driver asks through
# files for ser2net's death and for its start again on the same port.
#   window-recovery-wine-test.sh DRIVER.exe XQ520DBG-PORTS.exe
# Run by wine-test.sh --com N --display --shell.
set -uo pipefail
driver=$1 ports=$2
com=17
device=$(readlink "$XDG_CONFIG_HOME/xq520dbg/ports/COM$XQ520_COM")
work=$(mktemp -d "${TMPDIR:-/tmp}/xq520-recovery.XXXXXX") || exit 1
bench="" watcher=""
cleanup() {
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null
    [ -n "$bench" ] && kill -KILL "$bench" 2>/dev/null
    # The one started again by the watcher is known by its pid file.
    [ -s "$work/ser2net.pid" ] && kill -KILL "$(cat "$work/ser2net.pid")" 2>/dev/null
    wine "$ports" unmap "$com" >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
winpath() { printf 'Z:%s' "${1//\//\\}"; }

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/ser2net.yaml" <<CONFIG
connection: &bench
    accepter: telnet(rfc2217),tcp,127.0.0.1,$port
    connector: serialdev,$device,9600n81,local
CONFIG
serve() {
    /usr/sbin/ser2net -n -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >/dev/null 2>&1 &
    bench=$!
    for _ in $(seq 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
        sleep 0.1
    done
    echo "window-recovery-wine-test: ser2net does not serve port $port" >&2
    return 1
}
serve || exit 1
wine "$ports" map "$com" "rfc2217://127.0.0.1:$port" >/dev/null || exit 1

(
    while [ ! -e "$work/kill-request" ]; do sleep 0.05; done
    kill -KILL "$bench"
    wait "$bench" 2>/dev/null
    rm -f "$work/ser2net.pid"
    touch "$work/killed"
    while [ ! -e "$work/restart-request" ]; do sleep 0.05; done
    serve && touch "$work/restarted"
    wait
) &
watcher=$!

XQ520_COM=$com XQ520_KILL_REQUEST=$(winpath "$work/kill-request") \
    XQ520_KILLED=$(winpath "$work/killed") XQ520_RESTART_REQUEST=$(winpath "$work/restart-request") \
    XQ520_RESTARTED=$(winpath "$work/restarted") \
    wine "$driver" --gtest_filter=Window.RecoversOnTheNextPressWhenTheLineIsBack
