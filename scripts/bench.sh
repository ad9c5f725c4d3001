#!/usr/bin/env bash
# Builds and runs the benchmarks: chip exchanges against the paced simulator beside a bare termios
# client and a pyserial script, the unpaced rate and CPU time, the read time-out, the simulator's
# pacing, then the window's start, memory, log appends and the hex dump. Prints one line per
# figure ("name value unit") and the targets; keeps everything in <build>/bench-results.txt.
# Options go to bench_exchange: --rounds N (default 5), --fast-count N, --no-large, --verbose.
# The build folder is build-bench, or $XQ520_BENCH_BUILD. Takes about four minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${XQ520_BENCH_BUILD:-build-bench}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXQ520_TESTS=OFF >/dev/null
cmake --build "$build" --target xq520sim bench_exchange bench_gui bench_log_append >/dev/null

results="$build/bench-results.txt"
export QT_QPA_PLATFORM=offscreen
{
    echo "# $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores, $(uname -sr)"
    "$build/bench/bench_exchange" "$@"
    echo
    "$build/bench/bench_gui"
    # bench_log_append prints prose; its figures become lines like the others'.
    "$build/bench/bench_log_append" 2>/dev/null | awk '
        /empty log:/ { print "log.append_1000.empty_log", $3, "ms" }
        /log of .* lines:/ { print "log.append_1000.million_line_log", $5, "ms";
                             r = $7; gsub(/[(x;]/, "", r); print "log.append_1000.ratio", r, "x" }
        /clearing the full log/ { print "log.clear_million_lines", $5, "ms" }'
} | tee "$results"

# The window's targets, from the lines above.
awk '
    $1 == "gui.start_to_window" { s = $2 }
    $1 == "gui.resident_after_start" { m = $2 }
    $1 == "log.append_1000.ratio" { r = $2 }
    END {
        print "\nwindow targets:"
        printf "  %-4s %-52s %s ms\n", (s < 300 ? "met" : "MISS"), "start to window shown under 300 ms", s
        printf "  %-4s %-52s %s MB\n", (m < 60 ? "met" : "MISS"), "resident memory under 60 MB", m
        printf "  %-4s %-52s %sx\n", (r <= 2 ? "met" : "MISS"), "append to a million-line log within 2x of empty", r
    }' "$results" | tee -a "$results"
echo "figures kept in $results"
