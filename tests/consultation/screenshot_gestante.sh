#!/usr/bin/env bash
# Seen as a user: the pregnancy follow-up of a 1,65 m patient with real gains
# typed for several weeks, under Xvfb, its chart drawn. Checks that the
# window appeared and the picture is not blank; the PNG stays in the build
# folder.
#   screenshot_gestante.sh <build dir> <tela_gestante> <output png>
set -euo pipefail
build=$1 tool=$2 out=$3
for t in xvfb-run xdotool import convert; do
  command -v $t >/dev/null || { echo "SKIP: $t missing"; exit 0; }
done
work=$(mktemp -d /tmp/selko-gestante-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
cp "$build/db/DADOS.FDB" "$work/DADOS.FDB"
rm -f "$out"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" "$2" > "$3/tool.log" 2>&1 &
  pid=$!
  win=""
  for i in $(seq 1 240); do
    win=$(xdotool search --onlyvisible --name "Ganho de Peso Gestacional" 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.25
  done
  sleep 1.5
  import -window root "$4"
  xdotool search --name "Ganho de Peso Gestacional" getwindowname %@ > "$3/titulo" 2>/dev/null || true
  for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
  kill -KILL $pid 2>/dev/null || true
  [ -n "$win" ] || { echo "the follow-up window did not appear"; cat "$3/tool.log"; exit 1; }
' _ "$tool" "$work/DADOS.FDB" "$work" "$out"
grep -q "CAROLINA MENDES RIBEIRO" "$work/titulo" || { echo "the window does not show the patient"; exit 1; }
colours=$(convert "$out" -format %k info:)
echo "screenshot $out: $colours colours"
[ "$colours" -gt 100 ] || { echo "the screenshot looks blank"; exit 1; }
