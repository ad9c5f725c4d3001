#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The C core's size on two microcontrollers: code, .data and .bss of core/xq520_core.c at -Os with
# clang for a Cortex-M0+ and a Cortex-M3, and the deepest call's stack: each function's frame from
# -fstack-usage, summed along the longest chain of calls the object's code can make (the port
# functions' own frames come on top). Also the example port layer's code and frames.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "clang: $(clang --version | head -1)"
for target in "cortex-m0plus thumbv6m-none-eabi" "cortex-m3 thumbv7m-none-eabi"; do
    set -- $target
    for source in core/xq520_core.c core/example/uart_port.c; do
        stem=$(basename "$source" .c)
        (cd "$work" && clang --target="$2" -mcpu="$1" -Os -ffreestanding -std=c99 -fstack-usage \
            -I"$OLDPWD/core" -c "$OLDPWD/$source" -o "$stem.o")
        # A section the object lacks is 0 bytes of it.
        sections=$(llvm-size -A "$work/$stem.o" | awk '$1 ~ /^\.(text|data|bss)/ { n[substr($1, 2, 4)] += $2 }
            END { printf ".text %d, .data %d, .bss %d;", n["text"], n["data"], n["bss"] }')
        deepest=$(python3 - "$work/$stem.o" "$work/$stem.su" <<'DEPTH'
import re, subprocess, sys
frames = {}
for line in open(sys.argv[2]):
    where, size, _ = line.rstrip("\n").split("\t")
    frames[where.split(":")[-1]] = int(size)
calls, current = {}, None
for line in subprocess.run(["llvm-objdump", "-d", "-r", sys.argv[1]], capture_output=True,
                           text=True, check=True).stdout.splitlines():
    m = re.match(r"^[0-9a-f]+ <(\w+)>:", line)
    if m:
        current = m.group(1)
        calls[current] = set()
        continue
    m = re.search(r"\bbl\s+.*<(\w+)(\+0x[0-9a-f]+)?>", line) or re.search(r"R_ARM_THM_CALL\s+(\w+)", line)
    if m and current and m.group(1) != current:
        calls[current].add(m.group(1))
def deepest(f, path=()):
    if f in path:
        sys.exit(f"recursion through {f}")
    below = [deepest(g, path + (f,)) for g in calls.get(f, ()) if g in frames]
    best = max(below, default=(0, []))
    return frames.get(f, 0) + best[0], [f] + best[1]
size, chain = max(deepest(f) for f in frames)
print(f"{size} bytes ({' > '.join(chain)})")
DEPTH
)
        echo "$1 $stem: $sections deepest stack $deepest"
    done
done
