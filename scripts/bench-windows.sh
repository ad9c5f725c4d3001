#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows benchmark: bench_line of the Linux build and of the Windows build (under Wine, in a
# fresh prefix) against one paced simulator on COM 1 in the same run, QueryVersion and a 1024-byte
# read as ratios to the line bound. Prints "name value unit" lines, then Wine's time over Linux's.
#   scripts/bench-windows.sh [ROUNDS]      (default 5; each round: 15 QueryVersion, one read)
# Builds in build-bench (Linux, as scripts/bench.sh) and build-win. About a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXQ520_TESTS=OFF >/dev/null
cmake --build build-bench --target xq520sim bench_line >/dev/null
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
cmake --build build-win --target bench_line >/dev/null
source scripts/wine-env.sh

mkdir "$work/disk"
build-bench/sim/xq520sim --com 1 --disk "$work/disk" >"$work/sim.out" 2>&1 &
simpid=$!
wine_env_cleanup() { kill "$simpid" 2>/dev/null; }
for _ in $(seq 100); do
    grep -q 'xq520sim: ready' "$work/sim.out" && break
    sleep 0.1
done
grep -q 'xq520sim: ready' "$work/sim.out" || { cat "$work/sim.out" >&2; exit 1; }

{
    echo "# $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores, $(uname -sr), $(wine --version)"
    build-bench/bench/bench_line 1 "$rounds" linux
    wine build-win/bench/bench_line.exe 1 "$rounds" wine
} | tee "$work/results.txt"
awk '$1 ~ /^(linux|wine)\.[A-Za-z0-9]+$/ { split($1, p, "."); ms[p[1], p[2]] = $2; names[p[2]] = 1 }
     END { for (n in names) printf "wine_over_linux.%s %.3f x\n", n, ms["wine", n] / ms["linux", n] }' \
    "$work/results.txt"
