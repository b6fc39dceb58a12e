#!/usr/bin/env bash
# Installs what is missing, builds and starts Selko. Selko itself installs
# the delivered database file for this user on the first start and brings it
# up to the delivered file of this build at every start.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Only what the program needs (not the tests and benchmarks): the first
# start builds for a few minutes, later ones only what changed.
scripts/build.sh selko-programa
BUILD_DIR=${SELKO_BUILD_DIR:-build}
exec "$BUILD_DIR/bin/Selko"
