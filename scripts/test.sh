#!/usr/bin/env bash
# Installs what is missing (including the test servers' packages), builds and
# runs every test with CTest. The tests start their own Firebird server and
# mail relay on 127.0.0.1 and stop them afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
scripts/build.sh
BUILD_DIR=${SELKO_BUILD_DIR:-build}
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" --timeout 600 "$@"
