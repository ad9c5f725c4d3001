#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs the benchmarks: chip exchanges against the paced simulator beside a bare termios
# client and a pyserial script, the unpaced rate and CPU time, the read time-out, the simulator's
# pacing; xq520ctl's put and get of 64 KB, eight at once, and its start; the line view's and the
# log file's cost; then the window's start, memory, log appends and the hex dump. Prints one line per figure ("name value unit") and the
# targets; keeps everything in <build>/bench-results.txt.
# Options go to bench_exchange: --rounds N (default 4), --fast-count N, --no-large, --verbose,
# --sim PATH.
# The build folder is build-bench, or $XQ520_BENCH_BUILD. Takes about ten minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${XQ520_BENCH_BUILD:-build-bench}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXQ520_TESTS=OFF -DXQ520_PACKAGE=OFF >/dev/null
cmake --build "$build" --target xq520sim xq520ctl bench_exchange bench_ctl bench_gui bench_log_append bench_settle \
    bench_workbench >/dev/null

results="$build/bench-results.txt"
export QT_QPA_PLATFORM=offscreen
{
    echo "# $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores, $(uname -sr)"
    "$build/bench/bench_exchange" "$@"
    echo
    "$build/bench/bench_ctl"
    echo
    "$build/bench/bench_settle"
    echo
    "$build/bench/bench_workbench"
    echo
    "$build/bench/bench_gui"
    # bench_log_append prints prose and the best of its own runs; three of it give medians, and
    # its figures become lines like the others'.
    for run in 1 2 3; do "$build/bench/bench_log_append" 2>/dev/null; done | awk '
        function median(v, n,    i, j, t) {
            for (i = 2; i <= n; i++)
                for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        /empty log:/ { e[++ne] = $3 }
        /log of .* lines:/ { m[++nm] = $5 }
        /clearing the full log/ { c[++nc] = $5 }
        END {
            # A figure that did not come is left out, so the window targets below miss it.
            if (ne) { me = median(e, ne); print "log.append_1000.empty_log", me, "ms" }
            if (nm) { mm = median(m, nm); print "log.append_1000.million_line_log", mm, "ms" }
            if (ne && nm && me > 0) printf "log.append_1000.ratio %.2f x\n", mm / me
            if (nc) print "log.clear_million_lines", median(c, nc), "ms"
        }'
} | tee "$results"

# The window's targets, from the lines above.
awk '
    $1 == "gui.start_to_window" { s = $2 }
    $1 == "gui.resident_after_start" { m = $2 }
    $1 == "log.append_1000.ratio" { r = $2 }
    function target(ok, what, value, unit) { # a missing figure is a miss, never a default
        printf "  %-4s %-52s %s\n", (value != "" && ok ? "met" : "MISS"), what, (value == "" ? "no figure" : value unit)
    }
    END {
        print "\nwindow targets:"
        target(s < 300, "start to window shown under 300 ms", s, " ms")
        target(m < 60, "resident memory under 60 MB", m, " MB")
        target(r <= 2, "append to a million-line log within 2x of empty", r, "x")
    }' "$results" | tee -a "$results"
echo "figures kept in $results"
