#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the repository carries "SPDX-License-Identifier: MIT" in its first lines.
#   scripts/spdx.sh           lists the files without it; fails when there are any
#   scripts/spdx.sh --add     puts the line at the top of each of them, in its comment style
# Source files are those git tracks, except docs, images, test data and the CI entry point.
set -euo pipefail
cd "$(dirname "$0")/.."
tag="SPDX-License-Identifier: MIT"

if ! files=$(git ls-files 2>/dev/null); then
    echo "spdx: not a git checkout, so the source files are unknown" >&2
    exit 77
fi

# The comment that carries the tag in a file, in $comment: nothing for a file that needs none.
# (A variable, not output: a subshell a file made this check cost seconds.)
comment_for() {
    case $1 in
    fuzz/corpus/* | .ci/* | *.md | *.png | *.ico | LICENSE | .gitignore | .clang-format) comment="" ;;
    packaging/justified-warnings.txt | packaging/copyright.in | packaging/windows/README.txt) comment="" ;;
    *.json) comment="" ;; # JSON has no comments
    *.cpp | *.h | *.h.in | *.rc) comment="// $tag" ;;
    *.scd) comment="; $tag" ;;
    *.qrc | *.manifest | *.xml.in) comment="<!-- $tag -->" ;;
    *CMakeLists.txt | *.cmake | *.sh | *.py | *.awk | *.supp | *.desktop | packaging/completions/*)
        comment="# $tag" ;;
    *) comment=unknown ;;
    esac
}

declare -A style
checked=()
while IFS= read -r file; do
    [ -f "$file" ] || continue
    comment_for "$file"
    [ -n "$comment" ] || continue
    style[$file]=$comment
    checked+=("$file")
done <<<"$files"

# The files without the tag in their first five lines, read by one awk; an empty file has none.
lacking=()
for file in "${checked[@]}"; do
    [ -s "$file" ] || lacking+=("$file")
done
if [ ${#checked[@]} -gt 0 ]; then
    mapfile -t -O ${#lacking[@]} lacking < <(awk -v tag="$tag" '
        FNR == 1 { if (NR > 1 && !seen) print name; seen = 0; name = FILENAME }
        index($0, tag) { seen = 1 }
        FNR == 5 || seen { nextfile }
        END { if (NR > 0 && !seen) print name }' "${checked[@]}")
fi

missing=0
for file in "${lacking[@]}"; do
    comment=${style[$file]}
    if [ "$comment" = unknown ]; then
        echo "spdx: $file: no comment style known for it (add one to scripts/spdx.sh)"
        missing=$((missing + 1))
        continue
    fi
    if [ "${1:-}" != --add ]; then
        echo "spdx: $file: no '$tag' in its first lines"
        missing=$((missing + 1))
        continue
    fi
    # After a "#!", "<?xml" or "<!DOCTYPE" first line, which must stay first; else on top.
    if [ ! -s "$file" ]; then
        printf '%s\n' "$comment" >"$file" # sed has no first line to put it before
    elif head -n 1 "$file" | grep -qE '^(#!|<\?xml|<!DOCTYPE)'; then
        sed -i "1a\\$comment" "$file"
    else
        sed -i "1i\\$comment" "$file"
    fi
    echo "spdx: $file: added"
done

if [ $missing -gt 0 ]; then
    echo "spdx: $missing file(s) without the licence line; scripts/spdx.sh --add adds it"
    exit 1
fi
