#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and starts xq520dbg with the simulated chip on COM 1 (unless
# a real device is mapped to COM 1). Without a display it runs the headless tour instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target xq520dbg xq520sim xq520dbg-tour

SIM=build/sim/xq520sim
. scripts/sim-session.sh

folder="${XDG_CONFIG_HOME:-$HOME/.config}"
[[ $folder == /* ]] || folder="$HOME/.config"
mapped=$(readlink "$folder/xq520dbg/ports/COM1" 2>/dev/null || true)
# A link into /dev/pts is a simulator's (perhaps a dead one's): only other devices count as real.
if [ -n "$mapped" ] && [[ $mapped != /dev/pts/* ]] && [ -c "$mapped" ]; then
    echo "COM 1 is mapped to $mapped: using that device, not the simulator."
else
    sim_start 1
    echo "Simulated XQ520 on COM 1 ($SIM_DEVICE): press \"打开串口(&O)\" (\"Open port\") with COM 1 selected."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): running the headless tour instead."
    QT_QPA_PLATFORM=offscreen build/tour/xq520dbg-tour --com 1 "$@"
else
    build/app/xq520dbg "$@"
fi
