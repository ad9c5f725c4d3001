#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# xq520ctl.exe under Wine over the network: rfc2217:// to the Linux simulator's RFC 2217 server
# (Winsock under Wine reaches the Linux loopback). The version, put and get of every byte value
# (0xFF runs above all) compared byte for byte with the disk, and a refused port's exit status;
# then a COM number mapped to the name with xq520dbg-ports.exe, listed, used and unmapped, over
# the whole range of COM numbers; the ports program's help and version.
# Run by wine-test.sh with the simulator serving RFC 2217 and linked as COM N:
#   wine-test.sh --com N --disk --opt --fast --opt --rfc2217 --opt 0 --shell --
#       ctl-remote-wine-test.sh XQ520CTL.exe XQ520DBG-PORTS.exe
set -uo pipefail
# shellcheck source=wine-checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-checks.sh"

ctl=$1 ports=$2
disk=$XQ520_DISK_PATH
name=$(readlink "$XDG_CONFIG_HOME/xq520dbg/ports/COM$XQ520_COM")
case $name in
rfc2217://127.0.0.1:*) ;;
*) echo "FAILED: COM$XQ520_COM is not served over the network: '$name'"; exit 1 ;;
esac
enter_work xq520-ctlremote

if ctl 0 version --port "$name" version; then
    if tr -d '\r' <out | grep -qx 'version 0x43 (67)'; then ok "version over $name"; else
        bad "version: $(cat out)"
    fi
fi

# Every byte value in turn, then a run of 0xFF across the chip's 255-byte chunks.
python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 20 + b"\xff" * 700)' >all.bin
if ctl 0 "put all.bin" --port "$name" put all.bin '\ALL.BIN'; then
    if cmp -s all.bin "$disk/ALL.BIN"; then ok "put over the network reaches the disk whole"; else
        bad "put: the disk's ALL.BIN differs from all.bin"
    fi
fi
if ctl 0 "get ALL.BIN" --port "$name" get '\ALL.BIN' back.bin; then
    if cmp -s all.bin back.bin; then ok "get over the network arrives whole"; else
        bad "get: back.bin differs from all.bin"
    fi
fi

# Nothing listens on port 1 of the loopback: the port failure's status, naming host and port.
if ctl 4 "refused port" --port rfc2217://127.0.0.1:1 version; then
    if grep -q '127.0.0.1 port 1' out; then ok "a refused port names host and port"; else
        bad "refused port: $(cat out)"
    fi
fi

# Values it cannot use are usage errors (2) naming them, before anything is opened.
for args in "--port rfc2217://127.0.0.1 version" "--port rfc2217://127.0.0.1:99999 version" \
    "--port tcp://127.0.0.1:4000 version" "seek -1" 'create \TOOLONGNAME.BIN'; do
    # shellcheck disable=SC2086 # the words of each case
    if ctl 2 "$args" --port "$name" $args; then
        value=${args##* }
        [ "$value" = version ] && value=${args#--port } && value=${value% version}
        if grep -qF -- "$value" out; then ok "$args: a usage error naming it"; else
            bad "$args: the message does not name $value: $(cat out)"
        fi
    fi
done

# COM 11 through the registry's map: what the window opens for it, as xq520ctl.exe does.
if wine "$ports" map 11 "$name" >out 2>&1; then
    ok "xq520dbg-ports.exe map 11 $name"
else
    bad "map: $(cat out)"
fi
wine "$ports" list >list 2>&1
if tr -d '\r' <list | grep -q "COM11  -> $name  (over the network)"; then ok "the listing shows it"; else
    bad "list: $(cat list)"
fi
if ctl 0 "version on COM11" --port COM11 version; then ok "COM11 opens the network line"; fi
if wine "$ports" unmap 11 >out 2>&1; then ok "unmap 11"; else bad "unmap: $(cat out)"; fi
# Unmapped, COM11 is Wine's own port again, which does not exist here.
if ctl 4 "COM11 unmapped" --port COM11 version; then ok "COM11 unmapped is a port failure"; fi
# Only network names are mapped, and a name that is none is a usage error naming it (2).
for given in /dev/ttyS0 tcp://127.0.0.1:4000 rfc2217://127.0.0.1 rfc2217://127.0.0.1:99999; do
    status=0
    wine "$ports" map 12 "$given" >out 2>&1 || status=$?
    if [ "$status" -eq 2 ] && grep -qF "not '$given'" out; then ok "map 12 $given refused"; else
        bad "map 12 $given: exit $status: $(cat out)"
    fi
done
# COM numbers run from 1 to 255 here as in every program: three digits are taken (COM100 was once
# refused on Windows), and the last one opens the network line too.
for n in 1 100 255; do
    if wine "$ports" map "$n" "$name" >out 2>&1 &&
        wine "$ports" list 2>&1 | tr -d '\r' | grep -q "^  COM$n *-> $name  (over the network)"; then
        ok "COM$n mapped and listed"
    else
        bad "COM$n: $(cat out)"
    fi
done
if ctl 0 "version on COM255" --port COM255 version; then ok "COM255 opens the network line"; fi
for n in 1 100 255; do
    if wine "$ports" unmap "COM$n" >out 2>&1; then ok "unmap COM$n"; else bad "unmap COM$n: $(cat out)"; fi
done
for n in 0 256; do
    status=0
    wine "$ports" map "$n" "$name" >out 2>&1 || status=$?
    if [ "$status" -eq 2 ] && grep -qF "from 1 to 255, not '$n'" out; then ok "map $n refused"; else
        bad "map $n: exit $status: $(cat out)"
    fi
done
# (Other tests of the stage share the prefix and may hold mappings of their own.)
if wine "$ports" list 2>&1 | grep -E -q '^  COM(1|100|255) +-> '; then
    bad "mappings left: $(wine "$ports" list 2>&1)"
fi

# The help and the version, as every program gives them; /? as Windows programs do.
for option in -h --help '/?'; do
    if wine "$ports" "$option" >out 2>&1 && tr -d '\r' <out | grep -q '^Usage: xq520dbg-ports'; then
        ok "$option prints the usage"
    else
        bad "$option: $(cat out)"
    fi
done
for option in -V --version; do
    if wine "$ports" "$option" >out 2>&1 && tr -d '\r' <out | grep -qx 'xq520dbg-ports [0-9].*'; then
        ok "$option prints the version"
    else
        bad "$option: $(cat out)"
    fi
done

tally
