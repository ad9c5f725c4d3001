#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The headless tour against the fast simulator: one stamped result line per button press, with
# the version, the inverted echo reply and the text read back in the dump. With a fourth argument
# "ser2net", the window's COM 3 is mapped to Debian's ser2net serving the simulator's terminal
# over RFC 2217 on the loopback, as a lab's bench host would.
set -euo pipefail
SIM=$1
TOUR=$2
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config
. "$3"
s2npid=""
cleanup() {
    if [ -n "$s2npid" ]; then kill "$s2npid" 2>/dev/null && wait "$s2npid" 2>/dev/null || true; fi
    sim_stop
    rm -rf "$work"
}
sim_start 5 --fast --disk "$work" 
trap cleanup EXIT
com=5
if [ "${4:-}" = ser2net ]; then
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    printf 'connection: &bench\n    accepter: telnet(rfc2217),tcp,127.0.0.1,%s\n    connector: serialdev,%s,9600n81,local\n    options:\n      chardelay: false\n' \
        "$port" "$(readlink "$XDG_CONFIG_HOME/xq520dbg/ports/COM5")" >"$work/ser2net.yaml"
    /usr/sbin/ser2net -n -c "$work/ser2net.yaml" >/dev/null 2>&1 &
    s2npid=$!
    for _ in $(seq 100); do
        python3 -c "import socket; socket.create_connection(('127.0.0.1', $port)).close()" 2>/dev/null && break
        sleep 0.05
    done
    ln -s "rfc2217://127.0.0.1:$port" "$XDG_CONFIG_HOME/xq520dbg/ports/COM3"
    com=3
fi

"$TOUR" --com $com --screenshot "$work/shot.png" --text "Hello XQ520" >"$work/out.txt"
cat "$work/out.txt"

fail() { echo "FAIL: $*" >&2; exit 1; }
stamped=$(grep -cE '^[0-9]{2}:[0-9]{2}:[0-9]{2}'$'\t' "$work/out.txt" || true)
[ "$stamped" -eq 13 ] || fail "expected 13 stamped lines, got $stamped"
grep -q '版本号： [0-9]*(0x[0-9a-f]*)' "$work/out.txt" || fail "no version line"
grep -q '测试命令值：0x55 返回值：0xaa' "$work/out.txt" || fail "no inverted echo reply"
grep -q '设置模式值：0x06 返回值：0x51' "$work/out.txt" || fail "no mode line"
grep -q '写文件长度：11 返回值：' "$work/out.txt" || fail "no write line"
grep -q '读文件长度：64 实际读长度：11 返回值：' "$work/out.txt" || fail "no read line"
grep -q '^0000 48 65 6c 6c  6f 20 58 51  Hell o XQ$' "$work/out.txt" || fail "read-back text not in the dump"
grep -q "^screenshot: $work/shot.png" "$work/out.txt" || fail "no screenshot path"
[ -s "$work/shot.png" ] || fail "screenshot missing"
[ "$(cat "$work/DEMO.TXT")" = "Hello XQ520" ] || fail "the disk file does not hold the text"
# Without --screenshot: a new file of its own in the temporary folder, never a fixed name.
mkdir "$work/tmp"
echo "someone else's" >"$work/tmp/xq520dbg-tour.png"
TMPDIR=$work/tmp "$TOUR" --com 5 >"$work/out2.txt"
shot=$(sed -n 's/^screenshot: //p' "$work/out2.txt")
case $shot in "$work"/tmp/xq520dbg-tour-??????.png) ;; *) fail "screenshot went to '$shot'" ;; esac
[ -s "$shot" ] || fail "screenshot missing"
[ "$(cat "$work/tmp/xq520dbg-tour.png")" = "someone else's" ] || fail "a fixed name was overwritten"
status=0
"$TOUR" --bogus >/dev/null 2>"$work/err.txt" || status=$?
[ "$status" -eq 2 ] && grep -q '^Usage: xq520dbg-tour' "$work/err.txt" || fail "--bogus: exit $status"
echo "tour: all checks passed"
