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

# Debian's Wine keeps each server's socket in /tmp/wine-XXXXXX/server-<device>-<inode of prefix>.
server_id="server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")"

# Stopped with wineserver -k, never by signals: its helpers ignore SIGTERM and would stay.
stop() {
    local rc=$?
    wineserver -k 2>/dev/null || true
    wait 2>/dev/null || true
    for dir in /tmp/wine-*/"$server_id"; do
        [ -d "$dir" ] && rm -rf "$(dirname "$dir")"
    done
    rm -rf "$work"
    exit $rc
}
trap stop EXIT INT TERM

# Our own server, started here (a forked child, not a session leader) with its output in a file:
# one that Wine starts itself would take the simulator's terminal as its controlling terminal.
start_server() {
    wineserver -f -p >>"$work/wineserver.log" 2>&1 &
    for _ in $(seq 100); do
        ls /tmp/wine-*/"$server_id"/socket >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "test-windows: the wineserver did not start:" >&2
    cat "$work/wineserver.log" >&2
    exit 1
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

echo "== Windows: the zip and the installer"
rm -f build-win/xq520dbg-*-win64.zip build-win/xq520dbg-*-win64.exe
(cd build-win && cpack >/dev/null)
# The installer is 32-bit (NSIS) and this Wine 64-bit only: it is built here, tried on Windows.
ls build-win/xq520dbg-*-win64.exe >/dev/null
python3 - build-win/xq520dbg-*-win64.zip <<'CHECK'
import sys, zipfile
# What a Windows user gets: the programs, the README and the Windows notes.
want = ["README.md", "docs/windows.md"]
names = [n.split("/", 1)[1] for n in zipfile.ZipFile(sys.argv[1]).namelist() if "/" in n]
missing = [w for w in want if w not in names]
if missing:
    sys.exit(f"test-windows: {sys.argv[1]} lacks {', '.join(missing)} (it holds {names})")
print(f"{sys.argv[1]}: {', '.join(sorted(names))}")
CHECK
