#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completions as bash runs them: each script sourced, COMP_WORDS and COMP_CWORD set as
# for a Tab after the words, and COMPREPLY compared with what must be offered.
#   completion_test.sh COMPLETIONS-FOLDER
set -uo pipefail
folder=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A ports folder with a device and a network line mapped, and files to complete.
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/xq520dbg/ports" "$work/files"
ln -s /dev/null "$XDG_CONFIG_HOME/xq520dbg/ports/COM12"
ln -s rfc2217://127.0.0.1:4000 "$XDG_CONFIG_HOME/xq520dbg/ports/COM3"
touch "$XDG_CONFIG_HOME/xq520dbg/ports/COM7" # not a link: no mapping
: >"$work/files/out.bin"
f=$work/files

# offered PROGRAM "WANT" WORD...: a Tab after the words (the last one being completed) offers
# exactly WANT (words separated by spaces, in order).
offered() {
    local program=$1 want=$2
    shift 2
    local got
    got=$(bash -c '. "$1/$2" && f=$(complete -p "$2" | sed -E "s/.* -F ([^ ]+) .*/\1/") &&
        shift 2 && COMP_WORDS=("$@") && COMP_CWORD=$(($# - 1)) && "$f" &&
        echo "${COMPREPLY[*]}"' sh "$folder" "$program" "$program" "$@")
    if [ "$got" != "$want" ]; then
        echo "FAILED: $program $*<Tab>: offered [$got], want [$want]"
        failures=$((failures + 1))
    fi
}

global="--port --json --trace --quiet --help --version"
# Options: the globals alone before a command; after it, its own first.
offered xq520ctl "$global" -
offered xq520ctl "--verify $global" put a.bin -
offered xq520ctl "--verify --version" put a.bin '\A.BIN' --v
offered xq520ctl "--force" get '\A.BIN' --f
offered xq520ctl "--keep-going" run script.txt --k
offered xq520ctl "--out" read 5 --o
offered xq520ctl "--file" write --f
offered xq520ctl "--json" -p COM3 version --j
# Commands, also after the port and its value.
offered xq520ctl "version" ver
offered xq520ctl "version" --port COM3 ver
offered xq520ctl "" version ""
# Ports: the mapped COM numbers in order, the network lines mapped, device links, paths.
offered xq520ctl "COM3 COM12" -p COM
offered xq520ctl "COM12" --port COM1
offered xq520ctl "/dev/null" -p /dev/nul
offered xq520ctl "rfc2217://127.0.0.1:4000" -p rfc
# Local files where a command takes one, nothing where it takes a chip name.
offered xq520ctl "$f/out.bin" put "$f/o"
offered xq520ctl "" put "$f/out.bin" ""
offered xq520ctl "" get ""
offered xq520ctl "$f/out.bin" get '\OUT.BIN' "$f/o"
offered xq520ctl "$f/out.bin" read 5 --out "$f/o"
offered xq520ctl "$f/out.bin" write --file "$f/o"
offered xq520ctl "$f/out.bin" run "$f/o"

offered xq520sim "--idle-limit" --idle
offered xq520sim "" --rfc2217 0 --idle-limit ""

if [ "$failures" -gt 0 ]; then
    echo "$failures completion check(s) failed"
    exit 1
fi
echo "completion checks passed"
