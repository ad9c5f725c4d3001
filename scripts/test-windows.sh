#!/usr/bin/env bash
# The Windows stage of the test command: cross-builds with mingw-w64 (build-win) and runs the
# Windows tests under Wine in a fresh prefix with its own wineserver, the COM ports mapped to the
# links of the Linux build's simulator.
#   scripts/test-windows.sh [LINUX-BUILD-DIR [CTEST-OPTIONS...]]
# LINUX-BUILD-DIR defaults to build, whose xq520sim must be built; CTEST-OPTIONS (-R, -V, ...)
# choose and show tests.
# Anything it cannot set up (Wine, the prefix, the simulator) fails the stage; nothing is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
sim=$root/${1:-build}/sim/xq520sim
shift || true
[ -x "$sim" ] || { echo "test-windows: no simulator at $sim: build Linux first" >&2; exit 1; }
for tool in wine wineserver x86_64-w64-mingw32-g++-posix localedef; do
    command -v "$tool" >/dev/null || { echo "test-windows: $tool missing (scripts/deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/xq520-wine.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export XDG_CONFIG_HOME=$work/config
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX" "$XDG_CONFIG_HOME/xq520dbg/ports"

# Stopped with wineserver -k, never by signals: its helpers ignore SIGTERM and would stay.
stop() {
    local rc=$?
    wineserver -k 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
    exit $rc
}
trap stop EXIT INT TERM

# Our own server, started here (a forked child, not a session leader) with its output in a file:
# one that Wine starts itself would take the simulator's terminal as its controlling terminal.
start_server() {
    wineserver -f -p >>"$work/wineserver.log" 2>&1 &
    for _ in $(seq 50); do
        ls /tmp/.wine-"$(id -u)"/server-*/socket >/dev/null 2>&1 && return 0
        sleep 0.1
    done
}

echo "== Windows: a fresh Wine prefix in $work"
start_server
wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
# COM1-COM8 name the simulator's links (COM8 never gets one); Wine reads the mapping at start.
for n in 1 2 3 4 5 6 7 8; do
    wine reg add 'HKLM\Software\Wine\Ports' /v "COM$n" \
        /d "$XDG_CONFIG_HOME/xq520dbg/ports/COM$n" /f >/dev/null
done
wineserver -k
wait
start_server
wineboot >/dev/null 2>&1

echo "== Windows: cross-build (mingw-w64)"
cmake -S . -B build-win -G Ninja -DXQ520_WERROR=ON -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DXQ520_SIM="$sim" >/dev/null
cmake --build build-win -j "$(nproc)"
echo "== Windows: tests under Wine"
ctest --test-dir build-win --output-on-failure -j "$(nproc)" "$@"
