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

# The comment that carries the tag in a file, or nothing for a file that needs none.
comment_for() {
    case $1 in
    fuzz/corpus/* | .ci/* | *.md | *.png | *.ico | LICENSE | .gitignore | .clang-format) ;;
    packaging/justified-warnings.txt | packaging/copyright.in | packaging/windows/README.txt) ;;
    *.json) ;; # JSON has no comments
    *.cpp | *.h | *.h.in | *.rc) echo "// $tag" ;;
    *.scd) echo "; $tag" ;;
    *.qrc | *.manifest | *.xml.in) echo "<!-- $tag -->" ;;
    *CMakeLists.txt | *.cmake | *.sh | *.py | *.awk | *.supp | *.desktop | packaging/completions/*)
        echo "# $tag" ;;
    *) echo "unknown" ;;
    esac
}

missing=0
while IFS= read -r file; do
    [ -f "$file" ] || continue
    comment=$(comment_for "$file")
    [ -n "$comment" ] || continue
    head -n 5 "$file" | grep -q "$tag" && continue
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
    if head -n 1 "$file" | grep -qE '^(#!|<\?xml|<!DOCTYPE)'; then
        sed -i "1a\\$comment" "$file"
    else
        sed -i "1i\\$comment" "$file"
    fi
    echo "spdx: $file: added"
done <<<"$files"

if [ $missing -gt 0 ]; then
    echo "spdx: $missing file(s) without the licence line; scripts/spdx.sh --add adds it"
    exit 1
fi
