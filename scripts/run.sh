#!/usr/bin/env bash
# Installs what is missing, builds, and starts xq520dbg.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ ! -x build/app/xq520dbg ]; then
    echo "run: everything that exists is built; the window (xq520dbg) is not there yet." >&2
    exit 1
fi
exec build/app/xq520dbg "$@"
