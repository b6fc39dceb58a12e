#!/usr/bin/env bash
# Installed like a desktop program: `cmake --install` into a temporary
# prefix; the desktop entries are validated; Selko is started from there,
# without the run script, by a user with an empty home. The first copy
# installs the user's database and opens its panel; a second copy started
# while it runs says that Selko is already open, brings the first forward
# and ends, leaving the file and the settings as they were.
#   instalacao.sh <build dir> [<picture of the second copy's message>]
set -euo pipefail
with_xvfb="$(cd "$(dirname "$0")/../support" && pwd)/with_xvfb.sh"
build=$1
shot=${2:-/dev/null}
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
work=$(mktemp -d /tmp/selko-instalacao-XXXXXX)
trap '[ -n "${KEEP:-}" ] && cp -r "$work" "$KEEP"; rm -rf "$work"' EXIT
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
  dois=""
  "$prog" > "$work/um.log" 2>&1 & um=$!
  fim() { kill $um $dois 2>/dev/null; wait $um $dois 2>/dev/null; }
  trap fim EXIT
  janela() { # <title> [<ids not to take>]: a visible window with that title
    for i in $(seq 1 120); do
      for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        case " ${2:-} " in *" $w "*) ;; *) echo "$w"; return 0 ;; esac
      done
      sleep 0.25
    done
    return 1
  }
  inicia() { # [<ids not to take>]: presses "Iniciar o Selko" of the newest copy
    w=$(janela "Menu de Inicializa" "${1:-}") || { echo "no start-up window"; return 1; }
    eval $(xdotool getwindowgeometry --shell "$w")
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 60)) click 1
  }
  inicia || exit 1
  janela "Painel de Controle" >/dev/null || { echo "the first copy showed no panel"; cat "$work/um.log"; exit 1; }
  config=$HOME/.config/Selko/registro.ini
  [ -f "$HOME/.local/share/Selko/DADOS.FDB" ] || { echo "the database was not installed for the user"; exit 1; }
  grep -q "CaminhoBD=.*\.local/share/Selko/DADOS.FDB" "$config" || { echo "CaminhoBD not set"; cat "$config"; exit 1; }
  cp "$config" "$work/registro.antes"
  # The second copy, while the first has its panel open.
  primeira=$(xdotool search --onlyvisible --name "Menu de Inicializa" | tr "\n" " ")
  "$prog" > "$work/dois.log" 2>&1 & dois=$!
  # It says so at once, before a start-up window of its own.
  aviso=$(janela "Aviso") || { echo "the second copy showed no warning"; cat "$work/dois.log"; exit 1; }
  for w in $(xdotool search --onlyvisible --name "Menu de Inicializa" 2>/dev/null); do
    case " $primeira " in *" $w "*) ;; *) echo "the second copy showed a start-up window of its own"; exit 1 ;; esac
  done
  sleep 1
  import -window root "$work/aviso.png" 2>/dev/null || true
  # OK: with no window manager the keyboard goes to the window under the
  # pointer.
  eval $(xdotool getwindowgeometry --shell "$aviso")
  for tentativa in 1 2 3 4 5; do
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)); sleep 0.3
    xdotool key Return 2>/dev/null || true
    for i in $(seq 1 8); do kill -0 $dois 2>/dev/null || break; sleep 0.25; done
    kill -0 $dois 2>/dev/null || break
  done
  if kill -0 $dois 2>/dev/null; then
    echo "the second copy did not end"
    import -window root "$work/depois.png" 2>/dev/null || true
    exit 1
  fi
  kill -0 $um 2>/dev/null || { echo "the first copy ended"; exit 1; }
  cmp -s "$config" "$work/registro.antes" || { echo "the second copy changed the settings"; diff "$work/registro.antes" "$config"; exit 1; }
  grep -q "instalado\|atualizado" "$work/dois.log" && { echo "the second copy touched the database"; cat "$work/dois.log"; exit 1; }
  echo "two copies: the second said so and ended"
  cp "$work/aviso.png" "$3" 2>/dev/null || true
' _ "$prefix/bin/Selko" "$work" "$shot"
