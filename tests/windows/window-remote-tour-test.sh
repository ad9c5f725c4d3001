#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's tour over the network: COM N mapped with xq520dbg-ports.exe to the Linux simulator's
# RFC 2217 server, then every button as in window-tour-test.sh, its log and disk file compared with
# the Linux window's. The mapping is removed at the end.
#   window-remote-tour-test.sh SIMULATOR LINUX-TOUR DRIVER.exe XQ520DBG.exe XQ520DBG-PORTS.exe
# Run by wine-test.sh --shell --com N --disk --display with --opt --rfc2217 --opt 0.
set -uo pipefail
sim=$1 tour=$2 driver=$3 program=$4 ports=$5
name=$(readlink "$XDG_CONFIG_HOME/xq520dbg/ports/COM$XQ520_COM")
case $name in
rfc2217://127.0.0.1:*) ;;
*) echo "window-remote-tour-test: COM$XQ520_COM is not served over the network: '$name'" >&2; exit 1 ;;
esac
wine "$ports" map "$XQ520_COM" "$name" >/dev/null || exit 1
trap 'wine "$ports" unmap "$XQ520_COM" >/dev/null 2>&1' EXIT
# The line view's pass only: the bytes as the network carried them, with every described line.
TOUR_PASSES=bytes "$(dirname "$0")/window-tour-test.sh" "$sim" "$tour" "$driver" "$program"
