#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer with its pages, as a user clicks through it on a PC without a COM port: the finish
# page's run box starts the window with the simulated chip (a COM number mapped while it runs,
# gone when the window ends). Enter takes each page's default button.
#   wine-test.sh --display --shell -- finish-page-test.sh XQ520DBG-SETUP.exe
set -uo pipefail
# shellcheck source=wine-checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-checks.sh"
setup=$(realpath "$1")
enter_work xq520-finish

mappings() { wine reg query 'HKCU\Software\xq520dbg\Ports' 2>/dev/null | tr -d '\r' | grep -c ' REG_SZ '; }
wine reg delete 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /f >/dev/null 2>&1
wine "$setup" &
installer=$!
for _ in $(seq 20); do
    sleep 2
    kill -0 "$installer" 2>/dev/null || break
    xdotool key Return
done
if kill -0 "$installer" 2>/dev/null; then
    bad "the installer's pages did not end with Enter"
    kill "$installer"
fi
wait "$installer" 2>/dev/null
for _ in $(seq 50); do
    [ "$(mappings)" -gt 0 ] && break
    sleep 0.2
done
if [ "$(mappings)" -eq 1 ]; then ok "the finish page started the simulated chip"; else
    bad "after the finish page, $(mappings) COM numbers mapped"
fi
xdotool key Escape # the window ends, and its simulated chip with it
for _ in $(seq 50); do
    [ "$(mappings)" -eq 0 ] && break
    sleep 0.2
done
[ "$(mappings)" -eq 0 ] && ok "the window's end removed the mapping" || bad "still mapped"
folder='C:\Program Files\xq520dbg'
wine "$folder\\Uninstall.exe" /S
tally
