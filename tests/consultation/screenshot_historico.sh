#!/usr/bin/env bash
# Seen as a user: the evolution chart of the weight of a patient with twelve
# consultations, over his consultation window, under Xvfb; and the first
# page of his general results report ("Histórico") as a PNG. Checks that the
# window appeared, the report was written and the picture is not blank; the
# PNGs stay in the build folder.
#   screenshot_historico.sh <build dir> <tela_historico> <output png> <report page png>
set -euo pipefail
build=$1 tool=$2 out=$3 pagina=$4
for t in xvfb-run xdotool import convert pdftoppm; do
  command -v $t >/dev/null || { echo "SKIP: $t missing"; exit 0; }
done
work=$(mktemp -d /tmp/selko-historico-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
cp "$build/db/DADOS.FDB" "$work/DADOS.FDB"
rm -f "$out" "$pagina"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" "$2" "$3/historico.pdf" > "$3/tool.log" 2>&1 &
  pid=$!
  win=""
  for i in $(seq 1 240); do
    win=$(xdotool search --onlyvisible --name "Evolução Grafica" 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.25
  done
  sleep 1.5
  import -window root "$4"
  # The tool closes its windows and ends by itself a little later.
  for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
  kill -KILL $pid 2>/dev/null || true
  [ -n "$win" ] || { echo "the evolution chart did not appear"; cat "$3/tool.log"; exit 1; }
' _ "$tool" "$work/DADOS.FDB" "$work" "$out"
[ -s "$work/historico.pdf" ] || { echo "the report was not written"; cat "$work/tool.log"; exit 1; }
pdftoppm -png -r 90 -f 1 -l 1 -singlefile "$work/historico.pdf" "${pagina%.png}"
echo "report page $pagina"
colours=$(convert "$out" -format %k info:)
echo "screenshot $out: $colours colours"
[ "$colours" -gt 100 ] || { echo "the screenshot looks blank"; exit 1; }
