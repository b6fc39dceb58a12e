#!/usr/bin/env bash
# Seen as a user: the consultation window of a patient with eight adult
# consultations, opened from the control panel under Xvfb, with its weight
# chart. Checks that the window appeared and the picture is not blank; the
# PNG stays in the build folder.
# The tool may also write a report as a PDF (its second argument); with a
# fourth argument its first page is kept as that PNG ("-" or "": none). A
# fifth is the tool's mode (its third argument): tela_consultas "avaliacao"
# shows the adult assessment tab with every measurement typed, "pediatria" a
# child's pediatric tab with its references and lights, "plano" the
# consultation being changed with the portions window on top of the plan,
# "cardapio" the menu window on top, its one-page report the PDF.
# Other windows: JANELA is the title to wait for, TITULO what it must
# contain (the consultation window's by default).
#   screenshot.sh <build dir> <tool> <output png> [<report page png>|""] [<mode>]
set -euo pipefail
# An X server of its own, started until a client can talk to it.
with_xvfb="$(cd "$(dirname "$0")/../support" && pwd)/with_xvfb.sh"
export JANELA=${JANELA:-Consultas e Andamento}
build=$1 tool=$2 out=$3 pagina=${4:-} modo=${5:-}
[ "$pagina" = - ] && pagina=""
if [ "$modo" = pediatria ]; then
  TITULO=${TITULO:-UTILIZANDO MÓDULO PEDIÁTRICO}
else
  TITULO=${TITULO:-UTILIZANDO MÓDULO ADULTO}
fi
for t in Xvfb xdotool import convert pdftoppm; do
  command -v $t >/dev/null || { echo "SKIP: $t missing"; exit 0; }
done
work=$(mktemp -d /tmp/selko-consultas-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
cp "$build/db/DADOS.FDB" "$work/DADOS.FDB"
rm -f "$out"
"$with_xvfb" 1280x800x24 bash -c '
  "$1" "$2" "$3/relatorio.pdf" $5 > "$3/tool.log" 2>&1 &
  pid=$!
  win=""
  for i in $(seq 1 240); do
    win=$(xdotool search --onlyvisible --name "$JANELA" 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    kill -0 $pid 2>/dev/null || break # the tool ended without its window
    sleep 0.25
  done
  # Its title now, while it surely shows (a slow machine may end the tool
  # soon after the picture).
  [ -n "$win" ] && xdotool getwindowname "$win" > "$3/titulo" 2>/dev/null || true
  sleep 1.5
  [ -n "$5" ] && sleep 1.5
  import -window root "$4"
  xdotool search --name "$JANELA" getwindowname %@ >> "$3/titulo" 2>/dev/null || true
  # The tool closes its window and ends by itself a little later.
  for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
  kill -KILL $pid 2>/dev/null || true
  [ -n "$win" ] || { echo "the window \"$JANELA\" did not appear"; cat "$3/tool.log"; exit 1; }
' _ "$tool" "$work/DADOS.FDB" "$work" "$out" "$modo"
grep -q "$TITULO" "$work/titulo" || { echo "the window's title does not show \"$TITULO\""; exit 1; }
if [ -n "$pagina" ]; then
  [ -s "$work/relatorio.pdf" ] || { echo "the report was not written"; cat "$work/tool.log"; exit 1; }
  pdftoppm -png -r 90 -f 1 -l 1 -singlefile "$work/relatorio.pdf" "${pagina%.png}"
  echo "report page $pagina"
fi
colours=$(convert "$out" -format %k info:)
echo "screenshot $out: $colours colours"
[ "$colours" -gt 100 ] || { echo "the screenshot looks blank"; exit 1; }
