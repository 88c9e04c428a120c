#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. As root it installs what is
# missing; otherwise it prints the apt-get line to run and fails.
set -euo pipefail

HALVANE_BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config juce-modules-source libboost-math-dev
    libfreetype-dev libfontconfig1-dev libxrender-dev)
HALVANE_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev)
HALVANE_WINDOWS_TEST_PACKAGES=(wine wine64)
HALVANE_TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev xvfb xauth openbox libxtst-dev ardour clang libclang-rt-14-dev
    iproute2 util-linux imagemagick)

halvane_install_packages()
{
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Run as root:" >&2
        echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        return 1
    fi

    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
