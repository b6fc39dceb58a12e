#!/usr/bin/env bash
# Builds the Debian package of Selko, build/selko_<version>_<arch>.deb:
# installs what building needs, builds the program and what it comes with
# (the target selko-programa) and packs what `cmake --install` installs,
# under /usr, with CPack. Arguments go to cpack (e.g. -B <folder>).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh selko-programa
BUILD_DIR=${SELKO_BUILD_DIR:-build}
cd "$BUILD_DIR"
cpack -G DEB "$@"
