#!/usr/bin/env bash
# Builds the Halvane VST3 and installs it into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-packages.sh
halvane_install_packages "${HALVANE_BUILD_PACKAGES[@]}"

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVANE_BUILD_TESTS=OFF -DHALVANE_BUILD_BENCHMARKS=OFF
cmake --build build-release --target Halvane_VST3

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Halvane.vst3"
cp -R build-release/Halvane_artefacts/Release/VST3/Halvane.vst3 "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Halvane.vst3"
