#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer as a Windows user runs it, silently, in the stage's Wine prefix: the files, the
# Start-menu items and their targets, the uninstall entry's values, the programs' folder on PATH
# (the installed xq520ctl.exe found through it by a new cmd, against the simulator); then the
# silent uninstall, after which nothing of the program is left in the files, the registry or PATH.
#   wine-test.sh --com N --opt --fast --shell -- installer-test.sh xq520dbg-VERSION-win64.exe
set -uo pipefail

installer=$1
version=$(basename "$installer" | sed -n 's/^xq520dbg-\(.*\)-win64\.exe$/\1/p')
drive=$WINEPREFIX/drive_c
dir='C:\Program Files\xq520dbg'
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/xq520dbg"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\xq520dbg'
env_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'

failed=0
ok() { echo "ok: $1"; }
bad() {
    echo "FAILED: $1"
    failed=$((failed + 1))
}
check() { # check WHAT GOT WANT
    if [ "$2" == "$3" ]; then ok "$1"; else bad "$1: '$2', expected '$3'"; fi
}
# One value of a key, as reg prints it: "TYPE DATA".
value() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$2 *\(REG_[A-Z_]*\) *\(.*\)$/\1 \2/p"
}
# Whatever of the program the registry and drive C: hold: the keys where an installer writes
# (a whole-registry query would take 15 s), PATH, and file paths.
traces() {
    local key
    for key in 'HKLM\Software' 'HKCU\Software' 'HKLM\Software\WOW6432Node' \
        'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
        'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
        'HKLM\Software\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall'; do
        wine reg query "$key" 2>/dev/null | tr -d '\r' | grep -i xq520
    done
    value "$env_key" PATH | grep -i xq520
    value 'HKCU\Environment' PATH | grep -i xq520
    find "$drive" -iname '*xq520*' 2>/dev/null
}

[ -n "$version" ] || { echo "installer-test: not an installer's name: $installer" >&2; exit 1; }

wine "$installer" /S /PATH=all
check "the installer's exit status" $? 0
for file in bin/xq520dbg.exe bin/xq520ctl.exe README.txt LICENSE docs/cli.md docs/windows.md \
    Uninstall.exe; do
    [ -f "$drive/Program Files/xq520dbg/$file" ] || bad "not installed: $file"
done

# Each Start-menu item: its target and arguments as the shell link records them.
python3 - "$menu" "$dir" <<'LINKS' || failed=$((failed + 1))
import os, struct, sys
menu, folder = sys.argv[1], sys.argv[2]

def link(path):
    data = open(path, "rb").read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x1:  # an item list: skipped
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & 0x2:  # link info: the local path
        base = struct.unpack_from("<I", data, at + 16)[0]
        target = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
        at += struct.unpack_from("<I", data, at)[0]
    strings = {}
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "dir"), (0x20, "args"), (0x40, "icon")):
        if flags & bit:
            n = struct.unpack_from("<H", data, at)[0]
            strings[name] = data[at + 2:at + 2 + 2 * n].decode("utf-16-le").rstrip("\0")
            at += 2 + 2 * n
    return target, strings.get("args", "")

# Their English names: the stage's locale is not Chinese (finish-page-test.sh sees both).
want = {
    "xq520dbg.lnk": (folder + r"\bin\xq520dbg.exe", ""),
    "xq520dbg with a simulated chip.lnk": (folder + r"\bin\xq520dbg.exe", "--simulate"),
    "xq520dbg README.lnk": (r"C:\windows\notepad.exe", '"' + folder + r'\README.txt"'),
    "xq520ctl manual.lnk": (r"C:\windows\notepad.exe", '"' + folder + r'\docs\cli.md"'),
    "xq520dbg on Windows.lnk": (r"C:\windows\notepad.exe", '"' + folder + r'\docs\windows.md"'),
    "Uninstall.lnk": (folder + r"\Uninstall.exe", ""),
}
# Paths compare without regard to case, as Windows compares them.
got = {name: link(os.path.join(menu, name)) for name in os.listdir(menu)}
failed = False
for name in sorted(set(want) | set(got)):
    g, w = got.get(name, ("", "")), want.get(name, ("", ""))
    if (g[0].lower(), g[1]) != (w[0].lower(), w[1]):
        print(f"FAILED: Start-menu item {name!r}: {g}, expected {w}")
        failed = True
if not failed:
    print("ok: the Start-menu items and their targets")
sys.exit(1 if failed else 0)
LINKS

# The uninstall entry, read once.
entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
field() { sed -n "s/^ *$1 *\(REG_[A-Z_]*\) *\(.*\)$/\1 \2/p" <<<"$entry"; }
check "uninstall: DisplayName" "$(field DisplayName)" "REG_SZ xq520dbg $version"
check "uninstall: DisplayVersion" "$(field DisplayVersion)" "REG_SZ $version"
check "uninstall: Publisher" "$(field Publisher)" "REG_SZ xq520dbg developers"
check "uninstall: DisplayIcon" "$(field DisplayIcon)" "REG_SZ $dir\\bin\\xq520dbg.exe,0"
check "uninstall: NoModify" "$(field NoModify)" "REG_DWORD 0x1"
check "uninstall: NoRepair" "$(field NoRepair)" "REG_DWORD 0x1"
size=$(field EstimatedSize)
# Kilobytes: the two programs alone take more than 500.
if [[ $size =~ ^REG_DWORD\ 0x([0-9a-f]+)$ ]] && ((16#${BASH_REMATCH[1]} > 500)); then
    ok "uninstall: EstimatedSize $size"
else
    bad "uninstall: EstimatedSize '$size'"
fi
path=$(value "$env_key" PATH)
case ";${path#REG_* };" in
*";$dir\\bin;"*) ok "PATH holds the programs' folder" ;;
*) bad "PATH: '$path' lacks $dir\\bin" ;;
esac

# A new cmd finds xq520ctl through PATH; it talks to the simulator.
out=$(cd "$drive" && wine cmd /c "xq520ctl -p COM$XQ520_COM version" 2>&1 | tr -d '\r')
case $out in
"version 0x"*) ok "xq520ctl from a new cmd on PATH: $out" ;;
*) bad "xq520ctl from a new cmd on PATH: '$out'" ;;
esac

# The uninstaller copies itself away and returns at once: wait for its work to end (the folder
# goes first, PATH and the vendor's key last).
wine "$drive/Program Files/xq520dbg/Uninstall.exe" /S
for _ in $(seq 100); do
    [ -e "$drive/Program Files/xq520dbg" ] || break
    sleep 0.1
done
for _ in $(seq 10); do
    left=$(traces)
    [ -z "$left" ] && break
    sleep 0.5
done
if [ -z "$left" ]; then ok "uninstalled without a trace"; else bad "left after uninstalling: $left"; fi

[ $failed -eq 0 ] || { echo "installer-test: $failed failed"; exit 1; }
