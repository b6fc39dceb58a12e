#!/usr/bin/env bash
# The first page of a printed document as the user gets it, as a PNG:
# tests/docs/impresso.sh [build-dir] [out.png]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
OUT=${2:-tests/docs/impresso.png}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
SELKO_IMPRESSO_PDF="$TMP/Receita.pdf" "$BUILD/bin/docs_tests" --gtest_filter='ImpressosRelatorio.*' >/dev/null
pdftoppm -r 100 -png -f 1 -l 1 -singlefile "$TMP/Receita.pdf" "${OUT%.png}"
echo "$OUT"
