#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a build folder and checks it as a packager would: lintian and
# appstreamcli give no error or warning that justified-warnings.txt does not list (and every line
# there is still needed), the desktop entry validates, every program has its man page and icon
# sizes are all there, and each man page and bash completion offers exactly the options of its
# program's --help, run from the package.
#   package_test.sh BUILD_FOLDER JUSTIFIED_LIST PROGRAM...
set -uo pipefail
build=$1
justified=$2
shift 2
programs=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack could not build the package"
    exit 1
fi
deb=$(find "$work/out" -maxdepth 1 -name '*.deb')
echo "package: $(basename "$deb")"
root=$work/root
dpkg-deb -x "$deb" "$root"

# Lines "TOOL TAG REASON" of the justified list; "#" starts a comment.
justified_tags() { # tool
    sed -e 's/#.*//' "$justified" | awk -v tool="$1" '$1 == tool && NF >= 3 { print $2 }' | sort -u
}
# Reports E: and W: tags that are not justified, and justified tags that no longer occur.
check_tags() { # tool, file with the tool's output
    local tool=$1 output=$2 found
    found=$(grep -E '^[EW]: ' "$output" | awk '{ print $3 }' | sort -u)
    for tag in $(comm -23 <(echo "$found") <(justified_tags "$tool")); do
        fail "$tool: $(grep -E "^[EW]: [^ ]+:? $tag( |$)|^[EW]: [^ ]+ $tag( |$)" "$output" | head -3)"
    done
    for tag in $(comm -13 <(echo "$found") <(justified_tags "$tool")); do
        fail "$tool: $tag is in $(basename "$justified") but no longer reported: remove that line"
    done
}

# lintian writes "E: package: tag info"; the tag is the third field. With --fail-on none only its
# own failure gives a status.
if lintian --fail-on none --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1; then
    check_tags lintian "$work/lintian.txt"
else
    fail "lintian did not run: $(cat "$work/lintian.txt")"
fi

metainfo=$(find "$root/usr/share/metainfo" -name '*.xml' 2>/dev/null)
if [ -z "$metainfo" ]; then
    fail "no AppStream record in usr/share/metainfo"
else
    # "W: id:line: tag detail": the tag is the third field here too.
    appstreamcli validate --no-net --no-color "$metainfo" >"$work/appstream.txt" 2>&1
    if grep -q 'Validation' "$work/appstream.txt"; then
        check_tags appstream "$work/appstream.txt"
    else
        fail "appstreamcli did not validate: $(cat "$work/appstream.txt")"
    fi
fi

for desktop in "$root"/usr/share/applications/*.desktop; do
    if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
        fail "desktop-file-validate $(basename "$desktop"): $out"
    fi
done

for size in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/xq520dbg.png
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$dims" = "${size}x${size}" ] || fail "icon ${size}x${size}: ${dims:-missing}"
done
[ -s "$root/usr/share/icons/hicolor/scalable/apps/xq520dbg.svg" ] || fail "no scalable icon"

# The C core for firmware projects, beside the page that explains it (its links lead there).
doc=$root/usr/share/doc/xq520dbg
for file in docs/firmware.md core/xq520_core.h core/xq520_core.c core/example/uart_port.h \
    core/example/uart_port.c; do
    [ -s "$doc/$file" ] || fail "not in the package: usr/share/doc/xq520dbg/$file"
done

# The options a --help text lists: its indented lines that start with a dash, up to the first
# two spaces.
help_options() { # program
    "$root/usr/bin/$1" --help | grep -E '^ +-' | sed -E 's/^ +//; s/  .*//' |
        grep -oE '(^|[ ,|])--?[A-Za-z][A-Za-z0-9-]*' | tr -d ' ,|' | sort -u
}
# The options a man page lists: the items of its OPTIONS section (its subsections included).
man_options() { # page
    MANWIDTH=200 LC_ALL=C.UTF-8 man -l "$1" 2>/dev/null |
        awk '/^[A-Z]/ { inside = ($0 == "OPTIONS") } inside && /^       -/' |
        grep -oE '(^|[ ,|])--?[A-Za-z][A-Za-z0-9-]*' | tr -d ' ,|' | sort -u
}
# What the bash completion offers after a lone dash.
completion_options() { # program, completion file
    bash -c '. "$2" && f=$(complete -p "$1" | sed -E "s/.* -F ([^ ]+) .*/\1/") &&
        COMP_WORDS=("$1" -) && COMP_CWORD=1 && "$f" && printf "%s\n" "${COMPREPLY[@]}"' \
        sh "$1" "$2" | sort -u
}

for program in "${programs[@]}"; do
    help=$(help_options "$program")
    if [ -z "$help" ]; then
        fail "$program --help lists no options"
        continue
    fi
    page=$root/usr/share/man/man1/$program.1.gz
    if [ ! -f "$page" ]; then
        fail "no man page $program.1.gz"
    else
        man=$(man_options "$page")
        [ "$man" = "$help" ] || fail "$program: man page options [$(echo $man)] differ from --help [$(echo $help)]"
    fi
    completion=$root/usr/share/bash-completion/completions/$program
    if [ -f "$completion" ]; then
        offered=$(completion_options "$program" "$completion")
        long=$(echo "$help" | grep -E '^--')
        [ "$offered" = "$long" ] || fail "$program: completion offers [$(echo $offered)], --help lists [$(echo $long)]"
    fi
done

echo "lintian:"
sed 's/^/  /' "$work/lintian.txt"
[ -f "$work/appstream.txt" ] && { echo "appstreamcli:"; sed 's/^/  /' "$work/appstream.txt"; }
if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package checks passed"
