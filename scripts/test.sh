#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in the normal build (warnings
# as errors, with short runs of the fuzz targets) and in the AddressSanitizer +
# UndefinedBehaviorSanitizer build; then the Windows cross-build and its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
run() { # build-dir, cmake options...
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DXQ520_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== fuzz targets (clang, libFuzzer): the normal build's tests run each for a few seconds"
scripts/fuzz.sh --build
echo "== normal build"
run build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== sanitizer build (ASan + UBSan)"
run build-asan -DCMAKE_BUILD_TYPE=Debug -DXQ520_SANITIZE=ON -DXQ520_BENCH=OFF
echo "== Windows build (mingw-w64), its tests under Wine and its zip"
scripts/test-windows.sh build
