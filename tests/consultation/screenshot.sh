#!/usr/bin/env bash
# Seen as a user: the consultation window opened from the control panel under
# Xvfb (tela_consultas): a man's adult consultations with the weight chart, a
# boy's pediatric ones with the WHO BMI-for-age chart, or the module dialog of
# the boy's new consultation. Checks that the window appeared and the picture
# is not blank; the PNG stays in the build folder.
#   screenshot.sh <build dir> <tela_consultas> <output png> [adulto|crianca|modulo]
# No fixed waits: the tool says "pronto" once its window is painted.
set -euo pipefail
build=$1 tool=$2 out=$3 modo=${4:-adulto}
for t in xvfb-run xdotool import convert; do
  command -v $t >/dev/null || { echo "SKIP: $t missing"; exit 0; }
done
work=$(mktemp -d /tmp/selko-consultas-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
cp "$build/db/DADOS.FDB" "$work/DADOS.FDB"
rm -f "$out"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" "$2" "$5" > "$3/tool.log" 2>&1 &
  pid=$!
  # As long as the machine needs (the test has its own time-out).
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
  adulto) grep -q "UTILIZANDO MÓDULO ADULTO" "$work/titulo" || { echo "the window does not show the adult module"; exit 1; } ;;
  crianca) grep -q "UTILIZANDO MÓDULO PEDIÁTRICO" "$work/titulo" || { echo "the window does not show the pediatric module"; cat "$work/titulo"; exit 1; } ;;
  modulo) grep -q "Escolha do Módulo a Utilizar" "$work/dialogo" || { echo "the module dialog did not appear"; exit 1; } ;;
esac
colours=$(convert "$out" -format %k info:)
echo "screenshot $out: $colours colours"
[ "$colours" -gt 100 ] || { echo "the screenshot looks blank"; exit 1; }
