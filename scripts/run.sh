#!/usr/bin/env bash
# Installs what is missing, builds, installs the delivered database file for
# this user on the first start, and starts Selko.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
scripts/install-deps.sh
# Only what the program needs (not the tests and benchmarks): the first
# start builds for a few minutes, later ones only what changed.
scripts/build.sh selko-programa
BUILD_DIR=${SELKO_BUILD_DIR:-build}

DATA_DIR=${XDG_DATA_HOME:-$HOME/.local/share}/Selko
mkdir -p "$DATA_DIR"
if [[ ! -f "$DATA_DIR/DADOS.FDB" ]]; then
  cp "$BUILD_DIR/db/DADOS.FDB" "$DATA_DIR/DADOS.FDB"
  chmod 0600 "$DATA_DIR/DADOS.FDB"
  echo "Banco de dados instalado em $DATA_DIR/DADOS.FDB"
fi
# First start: the embedded default (a plain path) unless a connection is set.
# Every start: the file takes the delivered reference rows and the longer
# columns of this build that it lacks (nothing of the user's changes). A file
# that cannot be brought up to date is reported, and Selko starts anyway.
rc=0
"$BUILD_DIR/bin/selko-instalar" --entregue "$BUILD_DIR/db/DADOS.FDB" "$DATA_DIR/DADOS.FDB" || rc=$?
if [[ $rc -ne 0 && $rc -ne 3 ]]; then exit "$rc"; fi
exec "$BUILD_DIR/bin/Selko"
