#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows stage of the test command: cross-builds with mingw-w64 (build-win) and runs the
# Windows tests under Wine in a fresh prefix with its own wineserver, the COM ports mapped to the
# links of the Linux build's simulator.
#   scripts/test-windows.sh [--build-only | --no-build] [LINUX-BUILD-DIR [CTEST-OPTIONS...]]
# LINUX-BUILD-DIR defaults to build, whose xq520sim and xq520dbg-tour must be built;
# CTEST-OPTIONS (-R, -V, ...) choose and show tests. --build-only stops after the cross-build and
# --no-build starts after it, so that the test command can build while other tests run.
# Anything it cannot set up (Wine, the prefix, the simulator) fails the stage; nothing is skipped.
set -eEuo pipefail
# A command that fails ends the stage: say which, as some fail without a word.
trap 'echo "test-windows: line $LINENO failed (status $?): $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
root=$PWD
stage() { echo "== Windows: $* [${SECONDS} s]"; }
stages=all
case ${1:-} in --build-only | --no-build) stages=$1; shift ;; esac
# The stage's two parts, each in a prefix of its own: "chip", what talks to a simulated chip at its
# pace (the tests, the soak, the installed programs), which a compiler beside it must not hold up;
# and "screens", the installer's pages and the window at each screen size and scale, which only
# look and may run beside other tests. Both by default.
part=all
case ${1:-} in --part) part=$2; shift 2 ;; esac
case $part in all | chip | screens) ;; *) echo "test-windows: no part '$part'" >&2; exit 2 ;; esac
sim=$root/${1:-build}/sim/xq520sim
shift || true
[ -x "$sim" ] || { echo "test-windows: no simulator at $sim: build Linux first" >&2; exit 1; }
# The Linux window's tour, whose log and disk file the Windows window's must equal.
tour=$(dirname "$(dirname "$sim")")/tour/xq520dbg-tour
[ -x "$tour" ] || { echo "test-windows: no tour at $tour: build Linux first" >&2; exit 1; }
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump localedef wrestool icotool makensis; do
    command -v "$tool" >/dev/null || { echo "test-windows: $tool missing (scripts/deps.sh)" >&2; exit 1; }
done

if [ "$stages" != --no-build ]; then
    stage "cross-build (mingw-w64)"
    # Line tables only for debug information, as in the test command's Linux builds.
    cmake -S . -B build-win -G Ninja -DXQ520_WERROR=ON -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DXQ520_SIM="$sim" -DXQ520_TOUR="$tour" \
        >/dev/null
    cmake --build build-win -j "$(nproc)"
fi
[ "$stages" != --build-only ] || exit 0
# The installer's pages in each language, then the window at the screens and scales users have.
screens() {
    for locale in en_US zh_CN; do
        stage "the installer's pages in $locale on a PC without a COM port"
        tests/windows/wine-test.sh --locale $locale --display --shell -- \
            tests/windows/finish-page-test.sh build-win/xq520dbg-*-win64.exe \
            build-win/tests/windows/xq520-pagereader.exe
    done

    # Last, as they restart the server. The screens and scales users have, the taskbar taken off: at
    # 1366x768 with 100 % and 125 %, and at 1920x1080 with 125 % to 175 %, every button and the
    # log's newest line show after each press without scrolling (the wide layout where the
    # template's does not fit); at 1366x768 with 150 % the window may scroll, but keeps to the work
    # area. Each caption fits its control there, in Chinese and in English.
    for case in 1366x728:96 1366x728:120 1366x728:144 1920x1040:120 1920x1040:144 1920x1040:168; do
        size=${case%:*} dpi=${case#*:}
        stage "the window on $size at $dpi DPI"
        wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$size" /f >/dev/null
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
        wine_server_restart
        shown=':Window.EveryButtonAndTheNewestLog*'
        [ "$case" = 1366x728:144 ] && shown=""
        XQ520_DBG_EXE=$root/build-win/win32/xq520dbg.exe \
            tests/windows/wine-test.sh --sim "$sim" --com 7 --opt --fast --display -- \
            build-win/tests/windows/win_window_tests.exe \
            --gtest_filter="Window.ControlsLie*:Window.WholeWindow*:WindowText.*$shown" \
            --gtest_brief=1
    done
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null

    # At 120 and 144 DPI (125 % and 150 %) the window outgrows this 1280x1024 screen: laid out as
    # the dialog manager lays it out there (or the wide layout where that fits), kept to the work
    # area, the bottom reached by the focus.
    for dpi in 120 144; do
        stage "the window at $dpi DPI"
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
        wine_server_restart
        XQ520_DBG_EXE=$root/build-win/win32/xq520dbg.exe \
            tests/windows/wine-test.sh --display -- build-win/tests/windows/win_window_tests.exe \
            --gtest_filter='Window.ControlsLie*:Window.WholeWindow*:Window.FollowsDpi*:WindowText.*' \
            --gtest_brief=1
    done
}

source scripts/wine-env.sh
source scripts/wine-display.sh
[ "$part" != screens ] || { screens; exit 0; }
# The installer first: the screens part walks its pages whatever the tests below find.
stage "the zip and the installer"
rm -f build-win/xq520dbg-*-win64.zip build-win/xq520dbg-*-win64.exe
(cd build-win && cpack >/dev/null)
ls build-win/xq520dbg-*-win64.exe >/dev/null
python3 - build-win/xq520dbg-*-win64.zip <<'CHECK'
import os, re, subprocess, sys, tempfile, zipfile
# What a Windows user gets: the window, the command line, the simulator and the ports tool, the
# Windows README, the licence, the manuals and the Windows notes; the C core for firmware.
want = ["bin/xq520dbg.exe", "bin/xq520ctl.exe", "bin/xq520sim.exe", "bin/xq520dbg-ports.exe",
        "README.txt", "LICENSE", "docs/windows.md", "docs/cli.md", "docs/remote.md",
        "docs/firmware.md", "core/xq520_core.h", "core/xq520_core.c", "core/example/uart_port.h",
        "core/example/uart_port.c"]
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
# The README is for Notepad: CR LF line ends, plain text (no markdown links), and it says what
# each of the four programs is for, how COM numbers reach network lines, and where the docs are.
readme = archive.read(members["README.txt"]).decode("utf-8-sig")
if readme.count("\n") != readme.count("\r\n") or "\r\n" not in readme:
    sys.exit("test-windows: README.txt has line ends other than CR LF")
for needed in [r"bin\xq520dbg.exe ", r"bin\xq520ctl.exe ", r"bin\xq520sim.exe ",
               r"bin\xq520dbg-ports.exe ", "rfc2217://", "xq520dbg-ports map", r"docs\cli.md",
               r"docs\windows.md", "xq520dbg with a simulated chip"]:
    if needed not in readme:
        sys.exit(f"test-windows: README.txt never says {needed!r}")
for stale in ("](", "later release", "/dev/", "pseudo-terminal"):
    if stale in readme:
        sys.exit(f"test-windows: README.txt still holds {stale!r}")
# Every document's relative links lead to a file in the zip.
for name in sorted(m for m in members if m.endswith((".md", ".txt"))):
    text = archive.read(members[name]).decode("utf-8-sig")
    for target in re.findall(r"\]\(([^)#\s]+)", text):
        if re.match(r"[a-z]+:", target):
            continue
        path = os.path.normpath(os.path.join(os.path.dirname(name), target)).replace(os.sep, "/")
        if path not in members:
            sys.exit(f"test-windows: {name} links to {target}, which the zip lacks")

# The window's manifest and icons: per-monitor DPI awareness (v2 first), the Windows versions it
# knows, and the icon sizes from 100 % to 200 % and the large views.
with tempfile.TemporaryDirectory() as tmp:
    exe = os.path.join(tmp, "xq520dbg.exe")
    with open(exe, "wb") as out:
        out.write(archive.read(members["bin/xq520dbg.exe"]))
    manifest = subprocess.run(["wrestool", "-x", "--raw", "-t", "24", exe], check=True,
                              capture_output=True).stdout.decode()
    for needed in ("<dpiAwareness", "PerMonitorV2, PerMonitor", ">true/pm<",
                   "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"):
        if needed not in manifest:
            sys.exit(f"test-windows: xq520dbg.exe's manifest lacks {needed}")
    for name, sizes in (("128", {16, 20, 24, 32, 40, 48, 64, 256}), ("130", {16, 20, 24, 32}),
                        ("131", {16, 20, 24, 32})):
        ico = os.path.join(tmp, name + ".ico")
        subprocess.run(["wrestool", "-x", "-t", "14", "-n", name, "-o", ico, exe], check=True)
        listed = subprocess.run(["icotool", "-l", ico], check=True, capture_output=True,
                                text=True).stdout
        got = {int(w) for w in re.findall(r"--width=(\d+)", listed)}
        if not sizes <= got:
            sys.exit(f"test-windows: icon {name} lacks the sizes {sorted(sizes - got)}")
print(f"{sys.argv[1]}: {', '.join(sorted(members))}")
CHECK

stage "tests under Wine"
ctest --test-dir build-win --output-on-failure --no-tests=error -j "$(nproc)" "$@"

stage "a short soak of the window (scripts/soak.sh)"
scripts/soak.sh --windows-only --seconds 30 --linux-build "$(dirname "$(dirname "$sim")")" \
    --windows-build build-win --growth-kb 65536

stage "the installer under Wine"
tests/windows/wine-test.sh --sim "$sim" --com 1 --opt --fast --shell -- \
    tests/windows/installer-test.sh build-win/xq520dbg-*-win64.exe
[ "$part" != chip ] || exit 0
screens
