#!/usr/bin/env bash
# Installs what is missing (including the test servers' packages), builds and
# runs every test with CTest. The tests start their own Firebird server and
# mail relay on 127.0.0.1 and stop them afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
# The layering first: a forbidden include fails at once, with its file and line.
scripts/verifica-includes.sh
scripts/install-deps.sh --tests
scripts/build.sh
BUILD_DIR=${SELKO_BUILD_DIR:-build}
cd "$BUILD_DIR"
# A build without the tests (GoogleTest missing) is a failure here, not a pass.
ctest --output-on-failure --no-tests=error -j "$(nproc)" --timeout 600 "$@"
