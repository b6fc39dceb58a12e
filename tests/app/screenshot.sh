#!/usr/bin/env bash
# Seen as a user: the README's run command on the delivered database with a
# few hundred patients, under Xvfb; "Iniciar o Selko" is pressed with the
# mouse and the screen is captured. Checks that the control panel appeared
# and that the picture is not blank; the PNG stays in the build folder.
#   screenshot.sh <source dir> <build dir> <seed tool> <output png>
set -euo pipefail
# An X server of its own, started until a client can talk to it.
with_xvfb="$(cd "$(dirname "$0")/../support" && pwd)/with_xvfb.sh"
src=$1 build=$2 seed=$3 out=$4
for tool in Xvfb xdotool import; do
  command -v $tool >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
work=$(mktemp -d /tmp/selko-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_DATA_HOME/Selko"
cp "$build/db/DADOS.FDB" "$XDG_DATA_HOME/Selko/DADOS.FDB"
"$seed" "$XDG_DATA_HOME/Selko/DADOS.FDB" 300 "CLÍNICA BEM NUTRIR"
export SELKO_BUILD_DIR=$build
"$with_xvfb" 1280x800x24 bash -c '
  set -e
  "'"$src"'/scripts/run.sh" > "'"$work"'/run.log" 2>&1 &
  pid=$!
  win=$(xdotool search --sync --onlyvisible --name "Menu de Inicializa" | head -1)
  sleep 1
  eval $(xdotool getwindowgeometry --shell "$win")
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 60)) click 1
  panel=""
  for i in $(seq 1 60); do
    panel=$(xdotool search --onlyvisible --name "Painel de Controle" 2>/dev/null | head -1 || true)
    [ -n "$panel" ] && break
    sleep 0.25
  done
  sleep 1.5
  import -window root "'"$out"'"
  # A termination signal ends the program the normal way.
  kill $pid 2>/dev/null || true
  for i in $(seq 1 40); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
  if kill -0 $pid 2>/dev/null; then kill -9 $pid; echo "Selko did not end on SIGTERM"; exit 1; fi
  [ -n "$panel" ] || { echo "the control panel did not appear"; cat "'"$work"'/run.log"; exit 1; }
'
colours=$(convert "$out" -format %k info:)
echo "screenshot $out: $colours colours"
[ "$colours" -gt 100 ] || { echo "the screenshot looks blank"; exit 1; }
