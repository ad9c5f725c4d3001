#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build, the tests and the tools need; does nothing when all are
# there (apt-get update runs only when something is missing). Needs root for the install.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev lld pkg-config
    qt6-base-dev libgl-dev qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
    fonts-wqy-zenhei fonts-arphic-uming fonts-dejavu-core fontconfig
    python3 python3-serial ser2net
    scdoc dpkg-dev file lintian desktop-file-utils appstream man-db
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 googletest locales nsis
    xvfb fonts-wqy-microhei icoutils
    # the emulated Cortex-M3 that runs the C core's firmware test (clang and lld build it)
    qemu-system-arm
)

missing=()
for p in "${packages[@]}"; do
    # Installed, or installed with its triggers still to run (another install's business).
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null |
        grep -qE 'install ok (installed|triggers-pending|triggers-awaited)'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "deps: missing packages: ${missing[*]}" >&2
    echo "deps: run as root, or: sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another apt run (unattended upgrades, a second install) holds the lock for a while: wait for it.
lock=(-o DPkg::Lock::Timeout=900)
apt-get "${lock[@]}" update -qq
apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
