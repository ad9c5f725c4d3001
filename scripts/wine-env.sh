# SPDX-License-Identifier: MIT
# Sourced by scripts/test-windows.sh and scripts/bench-windows.sh: a fresh Wine prefix in a
# temporary folder with its own wineserver, COM1-COM8 mapped to the simulator's links under a
# private XDG_CONFIG_HOME, and everything stopped and removed when the calling script exits.
# After sourcing: $work (the temporary folder), WINEPREFIX and XDG_CONFIG_HOME exported.
for tool in wine wineserver; do
    command -v "$tool" >/dev/null || { echo "wine-env: $tool missing (scripts/deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/xq520-wine.XXXXXX")
# Every program of the stage is 64-bit, the installer too. Debian's wine script prefers the 32-bit
# loader wherever wine32 is installed, and a kernel without 32-bit support cannot start it: wine
# here is always the 64-bit loader (WINELOADER for the processes Wine starts itself).
if [ -x /usr/lib/wine/wine64 ]; then
    export WINELOADER=/usr/lib/wine/wine64
    mkdir -p "$work/bin"
    printf '#!/bin/sh\nexec %s "$@"\n' "$WINELOADER" >"$work/bin/wine"
    printf '#!/bin/sh\nexec %s wineboot.exe "$@"\n' "$WINELOADER" >"$work/bin/wineboot"
    chmod +x "$work/bin/wine" "$work/bin/wineboot"
    export PATH="$work/bin:$PATH"
fi
# No menu builder: the installer's Start-menu items would become desktop entries in $HOME.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export XDG_CONFIG_HOME=$work/config
# Wine reports an English interface under a C or English locale: the window tests expect the
# Chinese one, as on a Chinese Windows (a test of the English window asks with --lang en).
export XQ520_LANG=zh
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX" "$XDG_CONFIG_HOME/xq520dbg/ports"

# Debian's Wine keeps each server's socket in /tmp/wine-XXXXXX/server-<device>-<inode of prefix>.
wine_server_id="server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")"

# Stopped with wineserver -k, never by signals: its helpers ignore SIGTERM and would stay.
# A caller may define wine_env_cleanup for its own processes; it runs first.
wine_env_stop() {
    local rc=$?
    if declare -F wine_env_cleanup >/dev/null; then wine_env_cleanup || true; fi
    wineserver -k 2>/dev/null || true
    wait 2>/dev/null || true
    for dir in /tmp/wine-*/"$wine_server_id"; do
        [ -d "$dir" ] && rm -rf "$(dirname "$dir")"
    done
    rm -rf "$work"
    exit $rc
}
trap wine_env_stop EXIT INT TERM

# Our own server, started here (a forked child, not a session leader) with its output in a file:
# one that Wine starts itself would take the simulator's terminal as its controlling terminal.
wine_server_start() {
    wineserver -f -p >>"$work/wineserver.log" 2>&1 &
    for _ in $(seq 100); do
        ls /tmp/wine-*/"$wine_server_id"/socket >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "wine-env: the wineserver did not start:" >&2
    cat "$work/wineserver.log" >&2
    exit 1
}

# Wine reads its registry's devices and desktop at start: after a change, the server starts anew.
wine_server_restart() {
    # A server that has already gone is no failure: the next one starts all the same.
    wineserver -k 2>/dev/null || true
    wait
    wine_server_start
    wineboot >/dev/null 2>&1
}

echo "== Windows: a fresh Wine prefix in $work"
wine_server_start
wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
# COM1-COM9 name the simulator's links (COM8 never gets one); Wine reads the mapping at start.
for n in 1 2 3 4 5 6 7 8 9; do
    wine reg add 'HKLM\Software\Wine\Ports' /v "COM$n" \
        /d "$XDG_CONFIG_HOME/xq520dbg/ports/COM$n" /f >/dev/null
done
wine_server_restart
