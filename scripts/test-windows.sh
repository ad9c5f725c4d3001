#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows stage of the test command: cross-builds with mingw-w64 (build-win) and runs the
# Windows tests under Wine in a fresh prefix with its own wineserver, the COM ports mapped to the
# links of the Linux build's simulator.
#   scripts/test-windows.sh [LINUX-BUILD-DIR [CTEST-OPTIONS...]]
# LINUX-BUILD-DIR defaults to build, whose xq520sim and xq520dbg-tour must be built;
# CTEST-OPTIONS (-R, -V, ...) choose and show tests.
# Anything it cannot set up (Wine, the prefix, the simulator) fails the stage; nothing is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
sim=$root/${1:-build}/sim/xq520sim
shift || true
[ -x "$sim" ] || { echo "test-windows: no simulator at $sim: build Linux first" >&2; exit 1; }
# The Linux window's tour, whose log and disk file the Windows window's must equal.
tour=$(dirname "$(dirname "$sim")")/tour/xq520dbg-tour
[ -x "$tour" ] || { echo "test-windows: no tour at $tour: build Linux first" >&2; exit 1; }
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump localedef; do
    command -v "$tool" >/dev/null || { echo "test-windows: $tool missing (scripts/deps.sh)" >&2; exit 1; }
done

echo "== Windows: cross-build (mingw-w64)"
cmake -S . -B build-win -G Ninja -DXQ520_WERROR=ON -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DXQ520_SIM="$sim" -DXQ520_TOUR="$tour" >/dev/null
cmake --build build-win -j "$(nproc)"
source scripts/wine-env.sh
source scripts/wine-display.sh
echo "== Windows: tests under Wine"
ctest --test-dir build-win --output-on-failure --no-tests=error -j "$(nproc)" "$@"

echo "== Windows: the zip and the installer"
rm -f build-win/xq520dbg-*-win64.zip build-win/xq520dbg-*-win64.exe
(cd build-win && cpack >/dev/null)
# The installer is 32-bit (NSIS) and this Wine 64-bit only: it is built here, tried on Windows.
ls build-win/xq520dbg-*-win64.exe >/dev/null
python3 - build-win/xq520dbg-*-win64.zip <<'CHECK'
import re, subprocess, sys, tempfile, zipfile
# What a Windows user gets: the window, the command line, its manual, the README, the licence, the Windows notes.
want = ["bin/xq520dbg.exe", "bin/xq520ctl.exe", "bin/xq520sim.exe", "bin/xq520dbg-ports.exe",
        "README.md", "LICENSE", "docs/windows.md", "docs/cli.md", "docs/remote.md"]
archive = zipfile.ZipFile(sys.argv[1])
members = {n.split("/", 1)[1]: n for n in archive.namelist() if "/" in n}
missing = [w for w in want if w not in members]
if missing:
    sys.exit(f"test-windows: {sys.argv[1]} lacks {', '.join(missing)} (it holds {sorted(members)})")
# Linked statically and without Qt: the programs need nothing but the system's own DLLs.
system = {"kernel32.dll", "msvcrt.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
          "comctl32.dll", "comdlg32.dll", "ole32.dll", "ws2_32.dll", "winmm.dll"}
for name in sorted(m for m in members if m.endswith(".exe")):
    with tempfile.NamedTemporaryFile(suffix=".exe") as exe:
        exe.write(archive.read(members[name]))
        exe.flush()
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe.name], check=True,
                              capture_output=True, text=True).stdout
    dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", dump)}
    if not dlls or dlls - system:
        sys.exit(f"test-windows: {name} needs {', '.join(sorted(dlls - system)) or 'no DLL at all?'}")
print(f"{sys.argv[1]}: {', '.join(sorted(members))}")
CHECK
