#!/usr/bin/env bash
# Installs what is missing, builds, installs the delivered database file for
# this user on the first start, and starts Selko.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
scripts/install-deps.sh
scripts/build.sh
BUILD_DIR=${SELKO_BUILD_DIR:-build}

DATA_DIR=${XDG_DATA_HOME:-$HOME/.local/share}/Selko
mkdir -p "$DATA_DIR"
if [[ ! -f "$DATA_DIR/DADOS.FDB" ]]; then
  cp "$BUILD_DIR/db/DADOS.FDB" "$DATA_DIR/DADOS.FDB"
  chmod 0600 "$DATA_DIR/DADOS.FDB"
  echo "Banco de dados instalado em $DATA_DIR/DADOS.FDB"
fi
# First start: the embedded default (a plain path) unless a connection is set.
"$BUILD_DIR/bin/selko-instalar" "$DATA_DIR/DADOS.FDB"
exec "$BUILD_DIR/bin/Selko"
