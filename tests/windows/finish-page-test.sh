#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer with its pages, as a user clicks through it on a PC without a COM port, in the
# user's UI language (English, or Simplified Chinese under a zh_CN locale): every page, the
# "already installed" box of a second run, the uninstaller's pages and the Start-menu items'
# names in that one language; the finish page's run box starts the window, in that language too,
# with the simulated chip (a COM number mapped while it runs, gone when the window ends). Enter
# takes each page's default button.
#   wine-test.sh --locale en_US|zh_CN --display --shell -- finish-page-test.sh SETUP.exe PAGEREADER.exe
set -uo pipefail
# shellcheck source=wine-checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-checks.sh"
setup=$(realpath "$1") reader=$(realpath "$2")
case ${LANG:-} in zh_CN*) language=zh ;; *) language=en ;; esac
enter_work xq520-finish
folder='C:\Program Files\xq520dbg'
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/xq520dbg"

# pages NAME [PID]: each page as the page reader shows it, into NAME.txt, Enter on each, until
# the program PID ends, or without PID (the uninstaller, which runs on as a copy of itself) until
# no page shows. The reader waits for the next page, not the one Enter was given to, and never
# counts the window the finish page starts as a page.
pages() {
    local name=$1 pid=${2:-} page seen=0 previous=$1.none
    : >"$name.txt"
    : >"$previous"
    for page in $(seq 20); do
        [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null && return 0
        if ! wine "$reader" 4 "$previous" 'xq520dbg v' >"$name.$page.txt" 2>/dev/null; then
            [ $seen -eq 1 ] && [ -z "$pid" ] && return 0
            continue
        fi
        seen=1
        previous=$name.$page.txt
        { echo "page $page"; tr -d '\r' <"$name.$page.txt"; } >>"$name.txt"
        xdotool key Return
    done
    bad "$name: the pages did not end with Enter"
    [ -n "$pid" ] && kill "$pid"
}

# one_language NAME: the texts of NAME.txt are all in $language. A field's or the licence's
# text is the user's or the licence's own; names, paths and NSIS's brand are neither language.
one_language() {
    local out
    if out=$(python3 - "$1.txt" "$language" <<'CHECK'
import re, sys
path, language = sys.argv[1], sys.argv[2]
cjk = re.compile(r"[\u3000-\u30ff\u3400-\u9fff\uff00-\uffef]")
neutral = re.compile(r"xq520[\w.-]*|XQ520|Nullsoft Install System v\S+|PATH|COM|\[PgDn\]|"
                     r"[A-Z]:\\\S*|\\ABC\.TXT|\b(KB|MB|GB)\b")
wrong, shown = [], 0
for line in open(path, encoding="utf-8"):
    kind, _, text = line.rstrip("\n").partition("\t")
    if kind.startswith("page") or kind in ("Edit", "RichEdit20W") or not text.strip():
        continue
    shown += 1
    if language == "en" and cjk.search(text):
        wrong.append(text)
    if language == "zh" and re.search(r"[A-Za-z]{2,}", neutral.sub("", text)):
        wrong.append(text)
if wrong or not shown:
    print(f"{shown} texts, not in {language}: {wrong}")
    sys.exit(1)
print(f"{shown} texts")
CHECK
    ); then ok "$1 in $language only: $out"; else bad "$1: $out"; fi
}

mappings() { wine reg query 'HKCU\Software\xq520dbg\Ports' 2>/dev/null | tr -d '\r' | grep -c ' REG_SZ '; }
wine reg delete 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /f >/dev/null 2>&1
wine "$setup" &
pages installer $!
wait 2>/dev/null
one_language installer
grep -q 'RichEdit20W' installer.txt && grep -q "Button	.*xq520dbg" installer.txt ||
    bad "the licence or the finish page's run box never showed: $(cat installer.txt)"

# The Start-menu items: the window's, the window's with a simulated chip, the documents' and the
# uninstaller's, named in the installer's language.
if [ $language = zh ]; then
    want='xq520ctl 使用手册.lnk|xq520dbg Windows 说明.lnk|xq520dbg 自述文件.lnk|xq520dbg.lnk|xq520dbg（模拟芯片）.lnk|卸载 xq520dbg.lnk'
else
    want='Uninstall.lnk|xq520ctl manual.lnk|xq520dbg README.lnk|xq520dbg on Windows.lnk|xq520dbg with a simulated chip.lnk|xq520dbg.lnk'
fi
got=$(ls "$menu" 2>/dev/null | LC_ALL=C sort | paste -sd'|')
want=$(tr '|' '\n' <<<"$want" | LC_ALL=C sort | paste -sd'|')
if [ "$got" == "$want" ]; then ok "the Start-menu items: $got"; else
    bad "the Start-menu items: '$got', expected '$want'"
fi

for _ in $(seq 50); do
    [ "$(mappings)" -gt 0 ] && break
    sleep 0.2
done
if [ "$(mappings)" -eq 1 ]; then ok "the finish page started the simulated chip"; else
    bad "after the finish page, $(mappings) COM numbers mapped"
fi
# The window it started speaks the user's interface language too, chosen by nothing but that.
if wine "$reader" 20 >window.txt 2>/dev/null; then
    tr -d '\r' <window.txt >window.tmp && mv window.tmp window.txt
    one_language window
else
    bad "no window after the finish page"
fi
xdotool key Escape # the window ends, and its simulated chip with it
for _ in $(seq 50); do
    [ "$(mappings)" -eq 0 ] && break
    sleep 0.2
done
[ "$(mappings)" -eq 0 ] && ok "the window's end removed the mapping" || bad "still mapped"

# A second run asks first whether to remove the installed one; Cancel ends it.
wine "$setup" &
second=$!
if wine "$reader" 20 >again.txt 2>/dev/null; then
    tr -d '\r' <again.txt >again.tmp && mv again.tmp again.txt
    one_language again
    xdotool key Escape
else
    bad "a second run asked nothing"
fi
for _ in $(seq 50); do
    kill -0 "$second" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$second" 2>/dev/null && { bad "Cancel did not end the second run"; kill "$second"; }
wait 2>/dev/null

wine "$folder\\Uninstall.exe"
pages uninstaller
one_language uninstaller
for _ in $(seq 50); do
    [ -e "$menu" ] || break
    sleep 0.2
done
[ -e "$menu" ] && bad "the Start-menu folder outlived the uninstaller: $(ls "$menu")"
[ -d "$WINEPREFIX/drive_c/Program Files/xq520dbg" ] && wine "$folder\\Uninstall.exe" /S
tally
