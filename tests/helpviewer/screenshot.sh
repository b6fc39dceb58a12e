#!/usr/bin/env bash
# Starts supportview under Xvfb against the test help site on 127.0.0.1 and
# saves a picture of the screen once the page has been served.
#   screenshot.sh <supportview> <servidor_ajuda_teste> <out.png>
set -euo pipefail
# An X server of its own, started until a client can talk to it.
with_xvfb="$(cd "$(dirname "$0")/../support" && pwd)/with_xvfb.sh"
PROG=$1
SERVIDOR=$2
SAIDA=$3

work=$(mktemp -d)
srv=""
cleanup() {
  if [[ -n "$srv" ]]; then kill "$srv" 2>/dev/null || true; wait "$srv" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$SERVIDOR" >"$work/porta" 2>"$work/servidor.log" &
srv=$!
for _ in $(seq 1 50); do [[ -s "$work/porta" ]] && break; sleep 0.1; done
porta=$(head -n 1 "$work/porta")
[[ -n "$porta" ]] || { echo "the test server did not start" >&2; exit 1; }

mkdir -p "$work/config"
printf '[Ajuda]\nEndereco=http://127.0.0.1:%s/msn.php\n' "$porta" >"$work/config/supportview.INI"
rm -f "$SAIDA"

XDG_CONFIG_HOME="$work/config" "$with_xvfb" 1280x800x24 bash -c '
  "$1" & p=$!
  for _ in $(seq 1 150); do grep -q "GET /msn.php" "$2" && break; sleep 0.2; done
  sleep 3
  import -window root "$3"
  kill "$p"; wait "$p" 2>/dev/null || true' _ "$PROG" "$work/servidor.log" "$SAIDA"

grep -q "GET /msn.php" "$work/servidor.log" || { echo "supportview never asked for msn.php" >&2; exit 1; }
[[ -s "$SAIDA" ]] || { echo "no screenshot was taken" >&2; exit 1; }
# A blank screen has a colour or two; the page, its text and the panel many.
cores=$(convert "$SAIDA" -format '%k' info:)
echo "screenshot: $SAIDA ($cores colours)"
(( cores > 20 )) || { echo "the screenshot looks empty" >&2; exit 1; }
