#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, then builds and runs every test: in the normal build (warnings as
# errors; the Qt window's own tests are left to the sanitizer build, the tours drive its every
# button), in the Windows cross-build under Wine, and in the AddressSanitizer +
# UndefinedBehaviorSanitizer build, with short runs of the fuzz targets. The sanitizer build runs
# beside the Wine stage, at the lowest priority: the tests' chip answers within 100 ms between
# bytes, and a build beside them must not hold it up. Prints the seconds
# since the start at each stage; ends with the list of tests that were skipped, and why, and of
# the stages whose tests failed.
# Its builds are its own (build-test, build-asan, build-win): scripts/run.sh's build/, which a
# running window may be using, is never rebuilt with other options. Debug information is line
# tables only (-g1): enough for a backtrace or a sanitizer report, at a fraction of the cost.
# The normal build is GCC's, as a Debian package's is; the sanitizer build is clang's, which
# compiles it in 60% of GCC's time, warns where GCC does not, and makes the fuzz targets. Both
# link with lld. The benchmarks, run by hand, are compiled in the sanitizer build, where compiling
# costs least.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
# Most tests wait on the chip at 9600 baud: one more at a time than there are processors.
tests=$((jobs + 1))
skipped=$(mktemp)
held=$(mktemp -d)

build() { # build-dir, cmake options...
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DXQ520_WERROR=ON -DXQ520_GTEST_PER_CASE=OFF "$@" >/dev/null
    nice -n 19 cmake --build "$dir" -j "$jobs"
}

check() { # build-dir, tests at a time
    local dir=$1 tests=$2 status=0
    # A build that registers no test must not pass as a green run.
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$tests" | tee "$dir/ctest.log" ||
        status=$?
    grep -E '\*\*\*Skipped|\*\*\*Not Run' "$dir/ctest.log" | sed "s|^|$dir: |" >>"$skipped" || true
    # A GoogleTest program is one test here and passes with a case skipped: its own lines say which.
    grep -h '^\[  SKIPPED \] [^0-9]' "$dir/Testing/Temporary/LastTest.log" | sed 's/ ([0-9]* ms)$//' |
        sort -u | sed "s|^|$dir: |" >>"$skipped" || true
    return "$status"
}

# Most tests wait on a simulated chip at 9600 baud and leave the processor idle, so the next build
# runs beside them; its output is held and shown when it ends. A failed build ends the run.
behind() { # name, command...
    local name=$1
    shift
    "$@" >"$held/$name" 2>&1 &
    echo $! >"$held/$name.pid"
}
collected() { # name, title: shows the held output; the status is the command's
    local status=0
    wait "$(cat "$held/$1.pid")" || status=$?
    echo "== $2 [${SECONDS} s]"
    cat "$held/$1"
    return "$status"
}
joined() { # name, title: a build that failed ends the run
    local status=0
    collected "$@" || status=$?
    [ "$status" -eq 0 ] || { echo "== $2: FAILED (status $status)"; exit "$status"; }
}

summary() {
    if [ -s "$skipped" ]; then
        echo "== skipped tests (each says why in its output: BUILD/Testing/Temporary/LastTest.log):"
        cat "$skipped"
    else
        echo "== skipped tests: none"
    fi
}
trap 'summary; rm -rf "$skipped" "$held"' EXIT

failed=()
echo "== normal build"
lld=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)
build build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DXQ520_BENCH=OFF -DXQ520_WINDOW_TESTS=OFF "${lld[@]}"
# Alone: with a compiler beside them, a paced transfer through RFC 2217 here failed to start in two
# runs out of four.
echo "== normal build's tests [${SECONDS} s]"
check build-test "$tests" || failed+=("the normal build's tests")
echo "== Windows build (mingw-w64) [${SECONDS} s]"
scripts/test-windows.sh --build-only build-test
# Wine's tests wait on the display and the simulated chip more than they compute: the sanitizer
# build runs beside them.
behind asan build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
    -DXQ520_SANITIZE=ON -DXQ520_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    "${lld[@]}"
echo "== Windows: tests, zip, installer (the sanitizer build builds meanwhile) [${SECONDS} s]"
scripts/test-windows.sh --no-build --part chip build-test || failed+=("the Windows stage")
joined asan "sanitizer build (ASan + UBSan)"
# The installer's pages and the window's screens only look: they run beside the sanitizer build's
# tests, in a Wine prefix of their own.
behind screens scripts/test-windows.sh --no-build --part screens build-test
echo "== sanitizer build's tests (the Windows screens run meanwhile) [${SECONDS} s]"
check build-asan "$tests" || failed+=("the sanitizer build's tests")
collected screens "Windows: the installer's pages and the window's screens" ||
    failed+=("the Windows screens")
echo "== done [${SECONDS} s]"

if [ ${#failed[@]} -gt 0 ]; then
    printf '== FAILED: %s\n' "${failed[@]}"
    exit 1
fi
