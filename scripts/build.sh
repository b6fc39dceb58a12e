#!/usr/bin/env bash
# Configures and builds into build/ (or $SELKO_BUILD_DIR): everything, or
# only the targets named (scripts/run.sh names what the program needs).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${SELKO_BUILD_DIR:-build}
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "$(nproc)" "${targets[@]}"
