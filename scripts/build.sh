#!/usr/bin/env bash
# Configures and builds into build/ (or $SELKO_BUILD_DIR): everything, or
# only the targets named (scripts/run.sh names what the program needs).
# With CI=true (CI's build) compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${SELKO_BUILD_DIR:-build}
options=()
if [[ "${CI:-}" == "true" ]]; then options+=(-DSELKO_WERROR=ON); fi
if [[ ! -f "$BUILD_DIR/build.ninja" || ${#options[@]} -gt 0 ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "$(nproc)" "${targets[@]}"
