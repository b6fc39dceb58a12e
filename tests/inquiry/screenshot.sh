#!/usr/bin/env bash
# Seen as a user: the inquiry window of a patient with a three-day inquiry
# (grouped entries, day tabs, the macronutrient chart with its lines), then
# the nutrient window of day 1 with its reference panel, opened from the
# control panel under Xvfb, and the nutrients report rendered to PNG. Checks
# that the windows appeared and the pictures are not blank; the PNGs stay in
# the build folder.
#   screenshot.sh <build dir> <tela_inquerito> <output dir>
set -euo pipefail
# An X server of its own, started until a client can talk to it.
with_xvfb="$(cd "$(dirname "$0")/../support" && pwd)/with_xvfb.sh"
build=$1 tool=$2 out=$3
for t in Xvfb xdotool import convert; do
  command -v $t >/dev/null || { echo "SKIP: $t missing"; exit 0; }
done
work=$(mktemp -d /tmp/selko-inquerito-shot-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
mkdir -p "$out"
rm -f "$out/inquerito.png" "$out/relatorio_inquerito.png" "$out/nutrientes.png" "$out/relatorio_nutrientes.png"

# shot <mode> <window title> <png> [report png]
shot() {
  cp "$build/db/DADOS.FDB" "$work/DADOS.FDB"
  "$with_xvfb" 1280x800x24 bash -c '
    "$1" "$2" "$3" "$6" > "$5/tool.log" 2>&1 &
    pid=$!
    win=""
    for i in $(seq 1 120); do
      win=$(xdotool search --onlyvisible --name "$4" 2>/dev/null | head -1 || true)
      [ -n "$win" ] && break
      sleep 0.25
    done
    sleep 1.5
    import -window root "$7"
    for i in $(seq 1 120); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
    kill -KILL $pid 2>/dev/null || true
    [ -n "$win" ] || { echo "the window \"$4\" did not appear"; cat "$5/tool.log"; exit 1; }
  ' _ "$tool" "$work/DADOS.FDB" "$1" "$2" "$work" "${4:-}" "$3"
  colours=$(convert "$3" -format %k info:)
  echo "screenshot $3: $colours colours"
  [ "$colours" -gt 100 ] || { echo "the screenshot looks blank"; exit 1; }
}

shot inquerito "Inquérito Alimentar" "$out/inquerito.png" "$out/relatorio_inquerito.png"
[ -s "$out/relatorio_inquerito.png" ] || { echo "the inquiry report picture was not written"; exit 1; }
shot nutrientes "Distribuição de Nutrientes - DIA 01" "$out/nutrientes.png" "$out/relatorio_nutrientes.png"
[ -s "$out/relatorio_nutrientes.png" ] || { echo "the report picture was not written"; exit 1; }
colours=$(convert "$out/relatorio_nutrientes.png" -format %k info:)
echo "report $out/relatorio_nutrientes.png: $colours colours"
