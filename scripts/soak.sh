#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A soak of both windows: a driver abuses each window from a seeded schedule while this script
# restarts the simulator on the same COM link whenever the driver pulls the adapter, and samples
# the window's memory. The Linux window runs from the sanitizer build, the Win32 window under Wine.
#   scripts/soak.sh [--minutes M | --seconds S] [--seed S] [--linux-only | --windows-only]
#                   [--linux-build DIR] [--windows-build DIR] [--warm-up S] [--growth-kb K]
# Defaults: 60 minutes, a seed from the clock (printed: --seed replays the schedule), build-asan,
# build-win, a warm-up of 5 minutes (half the run for runs under 10 minutes), and a bound on the
# growth of the resident memory (in a sanitizer build: of the heap) after the warm-up of 32768 KB.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=3600 seed="" which=both linux_build=$root/build-asan windows_build=$root/build-win
warmup="" growth_kb=32768
while [ $# -gt 0 ]; do
    case $1 in
    --minutes) seconds=$(($2 * 60)); shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --linux-only) which=linux; shift ;;
    --windows-only) which=windows; shift ;;
    --linux-build) linux_build=$2; shift 2 ;;
    --windows-build) windows_build=$2; shift 2 ;;
    --warm-up) warmup=$2; shift 2 ;;
    --growth-kb) growth_kb=$2; shift 2 ;;
    *) echo "soak: unknown option $1" >&2; exit 2 ;;
    esac
done
[ -n "$seed" ] || seed=$(($(date +%s) % 1000000))
# The sanitizer's quarantine and Qt's caches fill in the first minute: a short run waits half of it.
[ -n "$warmup" ] || warmup=$((seconds < 600 ? seconds / 2 : 300))
sim=$linux_build/sim/xq520sim
[ -x "$sim" ] || { echo "soak: no simulator at $sim" >&2; exit 1; }
echo "== soak: seed $seed, $seconds s a window, warm-up $warmup s, growth bound $growth_kb KB"

# A small quarantine, so that what the sanitizer holds back stays within the bound. A leak at the
# end of a window fails it, but for the toolkits' own allocations that the suppressions name.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:quarantine_size_mb=16
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LC_ALL=C.UTF-8

# Serves the driver's requests in $1 (a folder): "N KILL|TERM OPTIONS" in request; kills the
# simulator that serves COM $2 with disk $3, starts it again with the options, and writes N to
# ready. Runs until the driver ($4) ends.
sim_pid=""
sim_start() { # folder com disk options...
    local folder=$1 com=$2 disk=$3
    shift 3
    : >"$folder/sim.out"
    # shellcheck disable=SC2068
    "$sim" --com "$com" --disk "$disk" "$@" >>"$folder/sim.out" 2>&1 </dev/null &
    sim_pid=$!
    disown "$sim_pid" # its death by the driver's request is no job report
    echo "$sim_pid" >"$folder/sim.pid"
    for _ in $(seq 200); do
        grep -q 'xq520sim: ready' "$folder/sim.out" && return 0
        kill -0 "$sim_pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "soak: the simulator did not start:" >&2
    cat "$folder/sim.out" >&2
    return 1
}
# Running, and not a zombie that no one has waited for yet.
alive() {
    local state
    state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) && [ "$state" != Z ]
}
sim_serve() { # folder com disk driver-pid
    local folder=$1 com=$2 disk=$3 driver=$4 number how opts
    while kill -0 "$driver" 2>/dev/null; do
        if [ -e "$folder/request" ]; then
            # A Windows driver ends its line with CR LF.
            read -r number how opts < <(tr -d '\r' <"$folder/request") || true
            rm -f "$folder/request"
            kill "-$how" "$sim_pid" 2>/dev/null || true
            while alive "$sim_pid"; do sleep 0.02; done
            cat "$folder/sim.out" >>"$folder/sim.log"
            # shellcheck disable=SC2086
            sim_start "$folder" "$com" "$disk" $opts || return 1
            echo "$number $opts" >>"$folder/restarts"
            echo "$number" >"$folder/ready.tmp"
            mv "$folder/ready.tmp" "$folder/ready"
        elif ! alive "$sim_pid"; then
            echo "soak: the simulator ended by itself:" >&2
            cat "$folder/sim.out" >&2
            return 1
        fi
        sleep 0.05
    done
    kill "$sim_pid" 2>/dev/null || true
    while alive "$sim_pid"; do sleep 0.02; done
}

# Samples the resident memory of the window's process every 10 s into a file (seconds since
# start, KB) while the driver runs: the driver itself ("self"), or the process a finder names.
# memory_check then bounds the growth after the warm-up.
memory_watch() { # driver-pid finder file
    local driver=$1 finder=$2 file=$3 start=$SECONDS pid="" kb
    while kill -0 "$driver" 2>/dev/null; do
        if [ "$finder" = self ]; then pid=$driver; else [ -n "$pid" ] || pid=$($finder) || pid=""; fi
        if [ -n "$pid" ] && kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null) &&
            [ -n "$kb" ]; then
            echo "$((SECONDS - start)) $kb" >>"$file"
        fi
        sleep 10
    done
}
memory_check() { # file label [report]: with report, the growth is shown but not bounded
    awk -v warm="$warmup" -v bound="$growth_kb" -v label="$2" -v report="${3:-}" '
        NR == 1 { first = $2 }
        $1 >= warm && base == "" { base = $2; at = $1 }
        { if ($2 > max) max = $2; last = $2; lastat = $1 }
        END {
            if (base == "") base = last
            printf "soak %s: memory %d KB at start, %d KB after the warm-up (%d s), %d KB at the end (%d s), peak %d KB\n", label, first, base, at, last, lastat, max
            if (report == "" && max - base > bound) { printf "soak %s: FAILED: grew %d KB after the warm-up (bound %d KB)\n", label, max - base, bound; exit 1 }
        }' "$1"
}

status=0
soak_dir=$(mktemp -d "${TMPDIR:-/tmp}/xq520-soak.XXXXXX")

# The ports folder of $1: the simulator's COM 1, and beside it a missing device (COM 2), a file
# that is no terminal (COM 3) and a dangling link (COM 4).
ports_beside() {
    mkdir -p "$1/xq520dbg/ports"
    ln -sfn /nonexistent/ttyXQ "$1/xq520dbg/ports/COM2"
    ln -sfn /dev/null "$1/xq520dbg/ports/COM3"
    ln -sfn "$1/gone" "$1/xq520dbg/ports/COM4"
}

# Runs one window's driver (the command; the schedule's arguments are added here) with the
# simulator served and the memory of the window's process sampled.
soak_window() { # label dir window-pid-finder command...
    local label=$1 dir=$2 finder=$3
    shift 3
    local start=$SECONDS rc=0
    "$@" --seed "$seed" --seconds "$seconds" --com 1 --disk "$disk_arg" --control "$control_arg" &
    local driver_pid=$!
    echo "$driver_pid" >"$dir/control/driver.pid"
    # Neither the watcher nor the guard's sleeps may hold the output open once they are ended: a
    # caller reading it (ctest) waits for its end.
    memory_watch "$driver_pid" "$finder" "$dir/memory" >/dev/null 2>&1 &
    local watch_pid=$!
    sim_serve "$dir/control" 1 "$dir/disk" "$driver_pid" &
    local serve_pid=$!
    # A driver stuck past its run and the longest press is a hang.
    (
        for _ in $(seq $(((seconds + 300) / 5))); do
            sleep 5 >/dev/null 2>&1
            kill -0 "$driver_pid" 2>/dev/null || exit 0
        done
        echo "soak $label: the driver is stuck: a hang" >&2
        kill -ABRT "$driver_pid"
    ) &
    local guard_pid=$!
    wait "$driver_pid" || rc=$?
    # The watcher sleeps 10 s between samples: ended, not waited for, once there is no window.
    kill "$guard_pid" "$watch_pid" 2>/dev/null || true
    wait "$serve_pid" || rc=1
    wait "$watch_pid" 2>/dev/null || true
    echo "soak $label: $((SECONDS - start)) s, $(wc -l <"$dir/control/restarts" 2>/dev/null || echo 0) simulator restarts"
    # A sanitizer build's driver samples its heap (control/heap): the resident memory also holds
    # the sanitizer's bookkeeping, which grows with every new allocation site, so there the bound
    # is on the heap and the resident memory is only shown.
    if [ -s "$dir/control/heap" ]; then
        memory_check "$dir/memory" "$label resident memory (not bounded: sanitizer build)" report
        memory_check "$dir/control/heap" "$label heap" || rc=1
    else
        memory_check "$dir/memory" "$label" || rc=1
    fi
    # The simulator runs from the same build: a report of its own is a fault too.
    cat "$dir/control/sim.out" >>"$dir/control/sim.log" 2>/dev/null || true
    if grep -E 'ERROR: AddressSanitizer|runtime error' "$dir/control/sim.log" >&2; then
        echo "soak $label: the simulator's sanitizer report above"
        rc=1
    fi
    [ "$rc" -eq 0 ] || echo "soak $label: FAILED (status $rc); replay with --seed $seed --$label-only"
    return "$rc"
}

soak_linux() {
    local driver=$linux_build/tests/soak/xq520-soak-qt dir=$soak_dir/linux
    [ -x "$driver" ] || { echo "soak: no driver at $driver" >&2; return 1; }
    mkdir -p "$dir/config" "$dir/disk" "$dir/control"
    mkdir -m 700 "$dir/runtime"
    # The simulator's link and the window's look-up in a ports folder of the run's own.
    export XDG_CONFIG_HOME=$dir/config XDG_RUNTIME_DIR=$dir/runtime
    ports_beside "$dir/config"
    sim_start "$dir/control" 1 "$dir/disk" || return 1
    echo "== soak: the Linux window ($(basename "$linux_build")), seed $seed"
    disk_arg=$dir/disk control_arg=$dir/control
    soak_window linux "$dir" self "$driver"
}

# The Linux process of xq520dbg.exe in this run's prefix.
wine_window_pid() {
    local p
    for p in $(pgrep -f 'xq520dbg\.exe' 2>/dev/null); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" &&
            { echo "$p"; return 0; }
    done
    return 1
}

soak_windows() {
    local driver=$windows_build/tests/windows/xq520-soak-win.exe exe=$windows_build/win32/xq520dbg.exe
    [ -f "$driver" ] && [ -f "$exe" ] || { echo "soak: no $driver or $exe" >&2; return 1; }
    if [ -z "${XQ520_WINE_DISPLAY:-}" ]; then
        source scripts/wine-env.sh
        source scripts/wine-display.sh
        trap 'rc=$?; set +e; stop_sims; (exit $rc); wine_env_stop' EXIT
    fi
    local dir=$soak_dir/windows
    mkdir -p "$dir/disk" "$dir/control" "$dir/locale"
    ports_beside "$XDG_CONFIG_HOME"
    # A user of a Chinese Windows: code page 936, as wine-test.sh --locale gives it.
    localedef -i zh_CN -f UTF-8 "$dir/locale/zh_CN.UTF-8" >/dev/null 2>&1 ||
        { echo "soak: cannot build the locale zh_CN.UTF-8" >&2; return 1; }
    sim_start "$dir/control" 1 "$dir/disk" || return 1
    echo "== soak: the Win32 window under Wine, seed $seed"
    disk_arg=Z:$dir/disk control_arg=Z:$dir/control
    soak_window windows "$dir" wine_window_pid env XQ520_DBG_EXE="Z:$exe" LOCPATH="$dir/locale" \
        LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 DISPLAY="$XQ520_WINE_DISPLAY" wine "$driver"
}

# The driver and the simulator that runs last, whoever started it.
stop_sims() {
    local file
    for file in "$soak_dir"/*/control/driver.pid "$soak_dir"/*/control/sim.pid; do
        [ -e "$file" ] && kill "$(cat "$file")" 2>/dev/null || true
    done
    rm -rf "$soak_dir"
}
trap stop_sims EXIT
trap 'exit 143' INT TERM
if [ "$which" != windows ]; then (soak_linux) || status=1; fi
if [ "$which" != linux ]; then soak_windows || status=1; fi
exit $status
