#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# xq520ctl.exe's output as a Chinese Windows user reads it: a Chinese local file name comes
# through a pipe as UTF-8, and on a console whose code page is 1252 or 936 it shows as itself, with
# no "?" in xq520ctl's own English words. Run by wine-test.sh, in a locale whose ANSI code page is
# 936:
#   wine-test.sh --com N --disk --opt --fast --locale zh_CN --shell --
#       ctl-names-wine-test.sh XQ520CTL.exe XQ520-CONSOLE-SCREEN.exe
set -uo pipefail
# shellcheck source=wine-checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-checks.sh"

ctl=$1
screen=$2
port=COM$XQ520_COM
disk=$XQ520_DISK_PATH
enter_work xq520-ctlnames

# has FILE TEXT: whether FILE, read as UTF-8, holds TEXT; a file that is no UTF-8 holds nothing.
has() {
    python3 -c 'import sys
try:
    text = open(sys.argv[1], "rb").read().decode("utf-8")
except UnicodeDecodeError:
    sys.exit(1)
sys.exit(0 if sys.argv[2] in text else 1)' "$1" "$2"
}
ascii() { ! LC_ALL=C grep -q '[^[:print:][:space:]]' "$1"; }

printf 'abc' >测试.txt

# Through a pipe: UTF-8, whatever the code page.
if ctl 0 "put of a Chinese name" --port "$port" put 测试.txt '\T.TXT'; then
    if has out $'put 测试.txt \\T.TXT 3 0x14\r\n' && cmp -s 测试.txt "$disk/T.TXT"; then
        ok "put names 测试.txt in UTF-8 through a pipe"
    else bad "put 测试.txt: $(od -c out | head -5)"; fi
fi
if ctl 0 "get into a Chinese name" --port "$port" get '\T.TXT' 测试2.txt; then
    if has out $'get \\T.TXT 测试2.txt 3 0x14\r\n' && cmp -s 测试.txt 测试2.txt; then
        ok "get names 测试2.txt in UTF-8 through a pipe"
    else bad "get 测试2.txt: $(od -c out | head -5)"; fi
fi
if ctl 0 "put --json" --json --port "$port" put 测试.txt '\T.TXT' &&
    has out '"local":"测试.txt"'; then ok "JSON names 测试.txt"; else bad "put --json: $(cat out)"; fi
if ctl 2 "put of a missing Chinese name" --port "$port" put 缺少.txt '\T.TXT' &&
    has out 'put: cannot read 缺少.txt: '; then ok "a refusal names 缺少.txt in UTF-8"
else bad "put 缺少.txt: $(od -c out | head -5)"; fi
for name in abc '\' '\A\B' '\abc'; do
    if ctl 2 "create $name" create "$name" && grep -q 'is refused: [a-z]' out && ascii out; then
        ok "create $name refused in English"
    else bad "create $name: $(cat out)"; fi
done

# on_console CODEPAGE ARGS...: xq520ctl.exe on a console of that code page; what the console showed
# in ./shown, the exit status in $status. Wine's console under a heavy load once showed nothing
# at all for a put that then exited 1: such a run is said, with what a pipe shows of the same
# command, and tried once more; a console that stays blank fails the check below.
on_console() {
    local cp=$1
    shift
    wine "$screen" "$cp" "$ctl" "$@" >shown 2>screen.err
    status=$?
    if ! grep -q '[^[:space:]]' shown; then
        wine "$ctl" "$@" >piped 2>&1
        echo "note: code page $cp: a blank console, exit $status; through a pipe, exit $?:" \
            "$(cat piped screen.err)"
        wine "$screen" "$cp" "$ctl" "$@" >shown 2>screen.err
        status=$?
    fi
}

# On a console: what it shows, through WriteConsoleW, whatever its code page.
for cp in 1252 936; do
    on_console "$cp" --port "$port" put 测试.txt '\T.TXT'
    if [ $status -eq 0 ] && has shown 'put 测试.txt \T.TXT 3 0x14' && ! grep -q '?' shown; then
        ok "code page $cp: put shows 测试.txt"
    else bad "code page $cp: put: exit $status: $(cat shown screen.err)"; fi
    on_console "$cp" put 测试.txt
    if [ $status -eq 2 ] && has shown '测试.txt has no 8.3 name' && has shown 'Usage: xq520ctl' &&
        ! grep -q '?' shown; then
        ok "code page $cp: a refusal shows 测试.txt and English words"
    else bad "code page $cp: a refusal: exit $status: $(cat shown screen.err)"; fi
done

tally
