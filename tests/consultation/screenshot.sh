#!/usr/bin/env bash
# Seen as a user: the consultation window opened from the control panel under
# Xvfb by a test tool (tela_consultas, tela_exames). Checks that the window
# appeared and the picture is not blank; the PNG stays in the build folder.
# The tool may also write a report as a PDF (its second argument); with a
# fourth argument its first page is kept as that PNG. A fifth argument is the
# tool's mode (tela_consultas: adulto, crianca: a boy of six with the WHO
# chart, modulo: his new consultation's module dialog).
#   screenshot.sh <build dir> <tool> <output png> [<report page png>] [<mode>]
# No fixed waits: the tool says "pronto" once its window is painted, however
# long the machine takes (the test has its own time-out).
set -euo pipefail
build=$1 tool=$2 out=$3 pagina=${4:-} modo=${5:-adulto}
for t in xvfb-run xdotool import convert pdftoppm; do
  command -v $t >/dev/null || { echo "SKIP: $t missing"; exit 0; }
done
work=$(mktemp -d /tmp/selko-consultas-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
cp "$build/db/DADOS.FDB" "$work/DADOS.FDB"
rm -f "$out"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" "$2" "$3/relatorio.pdf" "$5" > "$3/tool.log" 2>&1 &
  pid=$!
  until grep -q pronto "$3/tool.log" 2>/dev/null; do
    kill -0 $pid 2>/dev/null || { echo "the tool ended before its window appeared"; cat "$3/tool.log"; exit 1; }
    sleep 0.2
  done
  xdotool search --onlyvisible --name "Consultas e Andamento" getwindowname %@ > "$3/titulo" 2>/dev/null || true
  xdotool search --onlyvisible --name "Escolha do M" getwindowname %@ > "$3/dialogo" 2>/dev/null || true
  import -window root "$4"
  # A termination signal ends the tool the normal way.
  kill $pid 2>/dev/null || true
  for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
  kill -KILL $pid 2>/dev/null || true
' _ "$tool" "$work/DADOS.FDB" "$work" "$out" "$modo"
case $modo in
  crianca) grep -q "UTILIZANDO MÓDULO PEDIÁTRICO" "$work/titulo" || { echo "the window does not show the pediatric module"; exit 1; } ;;
  modulo) grep -q "Escolha do Módulo a Utilizar" "$work/dialogo" || { echo "the module dialog did not appear"; exit 1; } ;;
  *) grep -q "UTILIZANDO MÓDULO ADULTO" "$work/titulo" || { echo "the window does not show the adult module"; exit 1; } ;;
esac
if [ -n "$pagina" ]; then
  [ -s "$work/relatorio.pdf" ] || { echo "the report was not written"; cat "$work/tool.log"; exit 1; }
  pdftoppm -png -r 90 -f 1 -l 1 -singlefile "$work/relatorio.pdf" "${pagina%.png}"
  echo "report page $pagina"
fi
colours=$(convert "$out" -format %k info:)
echo "screenshot $out: $colours colours"
[ "$colours" -gt 100 ] || { echo "the screenshot looks blank"; exit 1; }
