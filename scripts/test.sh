#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, then builds and runs every test twice: in the normal build (warnings
# as errors, with short runs of the fuzz targets) and in the AddressSanitizer +
# UndefinedBehaviorSanitizer build; then the Windows cross-build and its tests under Wine. Ends with
# the list of tests that were skipped, and why.
# Its builds are its own (build-test, build-asan, build-win, build-fuzz): scripts/run.sh's build/,
# which a running window may be using, is never rebuilt with other options. Debug information is
# line tables only (-g1): enough for a backtrace or a sanitizer report, at a fraction of the cost.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
skipped=$(mktemp)

run() { # build-dir, cmake options...
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DXQ520_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    # A build that registers no test must not pass as a green run.
    local status=0
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" | tee "$dir/ctest.log" ||
        status=$?
    grep -E '\*\*\*Skipped|\*\*\*Not Run' "$dir/ctest.log" | sed "s|^|$dir: |" >>"$skipped" || true
    return "$status"
}

summary() {
    if [ -s "$skipped" ]; then
        echo "== skipped tests (each says why in its output above):"
        cat "$skipped"
    else
        echo "== skipped tests: none"
    fi
}
trap 'summary; rm -f "$skipped"' EXIT

echo "== fuzz targets (clang, libFuzzer): the normal build's tests run each for a few seconds"
scripts/fuzz.sh --build
echo "== normal build"
run build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DXQ520_FUZZ_REQUIRED=ON
echo "== sanitizer build (ASan + UBSan)"
run build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DXQ520_SANITIZE=ON \
    -DXQ520_BENCH=OFF
echo "== Windows build (mingw-w64), its tests under Wine and its zip"
scripts/test-windows.sh build-test
