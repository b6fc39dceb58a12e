#!/usr/bin/env bash
# Installed like a desktop program: `cmake --install` into a temporary
# prefix; the desktop entries are validated; Selko is started from there,
# without the run script, by a user with an empty home, twice at once. The
# first copy installs the user's database and opens its panel; the second
# says that Selko is already open, brings the first forward and ends,
# leaving the file and the settings as they were.
#   instalacao.sh <build dir>
set -euo pipefail
with_xvfb="$(cd "$(dirname "$0")/../support" && pwd)/with_xvfb.sh"
build=$1
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
work=$(mktemp -d /tmp/selko-instalacao-XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefixo
cmake --install "$build" --prefix "$prefix" > "$work/install.log"
for f in bin/Selko bin/supportview share/selko/DADOS.FDB share/selko/Manual.pdf share/selko/taco_versao2.pdf \
         share/applications/selko.desktop share/applications/supportview.desktop \
         share/icons/hicolor/scalable/apps/selko.svg share/icons/hicolor/scalable/apps/supportview.svg; do
  [[ -f "$prefix/$f" ]] || { echo "not installed: $f"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/selko.desktop" "$prefix/share/applications/supportview.desktop"
else
  echo "desktop-file-validate missing: the entries are not validated"
fi

mkdir -p "$work/home"
env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
  "$with_xvfb" 1280x800x24 bash -c '
  set -u
  prog=$1 work=$2
  "$prog" > "$work/um.log" 2>&1 & um=$!
  "$prog" > "$work/dois.log" 2>&1 & dois=$!
  fim() { kill $um $dois 2>/dev/null; wait $um $dois 2>/dev/null; }
  trap fim EXIT
  janela() { # <pid> <title>: the visible window of that process
    for i in $(seq 1 120); do
      w=$(xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1 || true)
      [ -n "$w" ] && { echo "$w"; return 0; }
      sleep 0.25
    done
    return 1
  }
  inicia() { # <pid>: presses "Iniciar o Selko" of that copy
    w=$(janela "$1" "Menu de Inicializa") || { echo "copy $1: no start-up window"; return 1; }
    eval $(xdotool getwindowgeometry --shell "$w")
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 60)) click 1
  }
  inicia $um || exit 1
  janela $um "Painel de Controle" >/dev/null || { echo "the first copy showed no panel"; cat "$work/um.log"; exit 1; }
  config=$HOME/.config/Selko/registro.ini
  [ -f "$HOME/.local/share/Selko/DADOS.FDB" ] || { echo "the database was not installed for the user"; exit 1; }
  grep -q "CaminhoBD=.*\.local/share/Selko/DADOS.FDB" "$config" || { echo "CaminhoBD not set"; cat "$config"; exit 1; }
  cp "$config" "$work/registro.antes"
  inicia $dois || exit 1
  aviso=$(janela $dois "Aviso") || { echo "the second copy showed no warning"; cat "$work/dois.log"; exit 1; }
  sleep 0.5
  xdotool windowactivate --sync "$aviso" 2>/dev/null || true
  xdotool key --window "$aviso" Return
  for i in $(seq 1 40); do kill -0 $dois 2>/dev/null || break; sleep 0.25; done
  if kill -0 $dois 2>/dev/null; then echo "the second copy did not end"; exit 1; fi
  kill -0 $um 2>/dev/null || { echo "the first copy ended"; exit 1; }
  cmp -s "$config" "$work/registro.antes" || { echo "the second copy changed the settings"; diff "$work/registro.antes" "$config"; exit 1; }
  grep -q "already opened\|engine instance" "$work/dois.log" && { echo "the engine error reached the user"; exit 1; }
  echo "two copies: the second said so and ended"
' _ "$prefix/bin/Selko" "$work"
