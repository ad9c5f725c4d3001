#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# xq520ctl.exe under Wine against the simulator, as a user runs it: put and get round trips
# compared byte for byte with the local file and the disk folder, the port by \\.\COMn, the
# version, the exit status of a failing chip status, and a port failure's text in UTF-8.
# Run by wine-test.sh, in a locale whose ANSI code page is 936:
#   wine-test.sh --com N --disk --opt --fast --locale zh_CN --shell -- ctl-wine-test.sh XQ520CTL.exe
set -uo pipefail
# shellcheck source=wine-checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-checks.sh"

ctl=$1
port=COM$XQ520_COM
disk=$XQ520_DISK_PATH
enter_work xq520-ctltest

# A few sizes around the chip's 255-byte chunks and the copy's pieces, 0 included.
for size in 0 255 4097 70000; do
    name=s$size.bin
    head -c "$size" /dev/urandom >"$name"
    ctl 0 "put $name" --port "$port" put "$name" || continue
    if cmp -s "$name" "$disk/S$size.BIN"; then ok "put $name reaches the disk whole"; else
        bad "put $name: the disk's S$size.BIN differs from it"
    fi
    # A copy on the disk that only the chip knows: get must bring these bytes, not the put's.
    head -c "$size" /dev/urandom >"$disk/G$size.BIN"
    mkdir -p back
    ctl 0 "get G$size.BIN" --port "$port" get "\\G$size.BIN" "back\\g$size.bin" || continue
    if cmp -s "$disk/G$size.BIN" "back/g$size.bin"; then ok "get G$size.BIN arrives whole"; else
        bad "get G$size.BIN: back/g$size.bin differs from the disk's file"
    fi
done

# --force replaces a file that is there, and nothing of the copy is left under another name.
printf 'old' >old.bin
if ctl 0 "get --force" --port "$port" get '\G255.BIN' old.bin --force; then
    if cmp -s "$disk/G255.BIN" old.bin; then ok "get --force replaces the local file"; else
        bad "get --force: old.bin is not the chip's file"
    fi
fi
leftovers=$(find . -name '*.xq520ctl-*')
if [ -z "$leftovers" ]; then ok "no temporary files left"; else bad "left behind: $leftovers"; fi

# A temporary file of a process that is gone (an id far above any Wine hands out) goes with the
# next get into its folder; a file that only looks like one stays.
: >back/x.bin.xq520ctl-4000000-0
: >back/x.bin.xq520ctl-4000000-0.txt
if ctl 0 "get beside a dead run's file" --port "$port" get '\G255.BIN' 'back\again.bin'; then
    if [ ! -e back/x.bin.xq520ctl-4000000-0 ] && [ -e back/x.bin.xq520ctl-4000000-0.txt ]; then
        ok "a dead run's temporary file is removed, a look-alike kept"
    else
        bad "after get: $(ls back | grep xq520ctl- | tr '\n' ' ')"
    fi
fi
rm -f back/x.bin.xq520ctl-4000000-0.txt

# The port as Windows names the device.
if ctl 0 "version by \\\\.\\$port" --port "\\\\.\\$port" version; then
    if grep -q '^version 0x' out; then ok "version through \\\\.\\$port"; else
        bad "version: $(cat out)"
    fi
fi
if ctl 0 "--version" --version && grep -q '^xq520ctl [0-9]' out; then ok "--version"; fi
if ctl 0 "-V" -V && grep -q '^xq520ctl [0-9]' out; then ok "-V"; fi
if ctl 2 "an unknown option" --no-such-option && grep -q '^Usage: xq520ctl' out; then
    ok "an unknown option refused with the usage"
fi

# Scripts as Notepad saves them ("Unicode": UTF-16 with a byte-order mark, CR LF) run; every bad
# line is listed before anything is sent.
python3 -c "
open('good.xq', 'wb').write('\ufeffversion\r\necho 0f\r\n'.encode('utf-16-le'))
open('bad.xq', 'wb').write('\ufeffseek x\r\nversion\r\nopen\r\n'.encode('utf-16-le'))"
if ctl 0 "a UTF-16 script" --port "$port" run good.xq; then
    if grep -q '^echo 0x0f -> 0xf0 ok' out; then ok "a UTF-16 script"; else bad "run: $(cat out)"; fi
fi
if ctl 2 "a UTF-16 script with bad lines" --port "$port" run bad.xq; then
    if grep -q 'line 1: ' out && grep -q 'line 3: ' out && ! grep -q '^version' out; then
        ok "every bad line listed, nothing sent"
    else
        bad "bad lines: $(cat out)"
    fi
fi

# The help as Windows asks for it too, naming Windows' port forms and nothing of Linux's.
for ask in --help '/?'; do
    ctl 0 "$ask" "$ask" || continue
    if ! grep -q 'COMn' out || ! grep -qF '\\.\COMn' out || ! grep -q 'Device Manager' out; then
        bad "$ask does not name COMn, \\\\.\\COMn and Device Manager: $(cat out)"
    elif grep -E -q '/dev/|xq520dbg-ports|\$XQ520' out; then
        bad "$ask names what Windows lacks: $(grep -E '/dev/|xq520dbg-ports|\$XQ520' out)"
    else
        ok "$ask speaks of Windows' ports"
    fi
done
if ctl 2 "a port in no form" --port ttyS0 version && grep -qF '\\.\COMn' out &&
    ! grep -q '/dev/' out; then ok "a refused port names Windows' forms"
else bad "a refused port: $(cat out)"; fi

# A name quoted as a POSIX shell quotes it reaches a Windows program with its quotes.
if ctl 2 "a name in single quotes" create "'\\A.TXT'" && grep -q 'single quotes' out; then
    ok "a name in single quotes: the message explains cmd's quoting"
else bad "a name in single quotes: $(cat out)"; fi

# A failing chip status ends with status 1 and writes nothing here.
if ctl 1 "get of a missing file" --port "$port" get '\NOSUCH.BIN' nosuch.bin; then
    if [ ! -e nosuch.bin ] && grep -q '0x42' out; then ok "missing file: status 1, 0x42, no file"
    else bad "missing file: $(cat out); $(ls)"; fi
fi

# A port failure's text (Wine's, in Chinese here) in a file as UTF-8 like the rest of the line,
# whatever the code page, and in JSON: the two forms must say the same. COM12 is not mapped.
wine "$ctl" --port COM12 version 2>plain.txt
wine "$ctl" --json --port COM12 version >json.txt
python3 - plain.txt json.txt 2>why.txt <<'CHECK'
import json, sys
plain = open(sys.argv[1], "rb").read()
message = json.loads(open(sys.argv[2], "rb").read().decode("utf-8"))["message"]
try:
    shown = plain.decode("utf-8")
except UnicodeDecodeError as e:
    sys.exit(f"not UTF-8: {e}")
# A console program's text streams end their lines with CR LF.
sys.exit(0 if shown == f"xq520ctl: {message}\r\n" else f"{shown!r} is not {message!r}")
CHECK
if [ $? -eq 0 ]; then ok "port failure text in UTF-8 and in JSON"; else
    bad "port failure text: $(cat why.txt)"
fi

tally
