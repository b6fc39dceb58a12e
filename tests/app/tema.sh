#!/usr/bin/env bash
# The control panel and the patient record under Xvfb on a dark GTK desktop
# with a 12 pt font ("escuro"), or on a desktop scaled to twice its size
# ("escala"); tela_tema checks them and saves their pictures.
#   tema.sh <tela_tema> <pasta das figuras> escuro|escala
set -euo pipefail
with_xvfb="$(cd "$(dirname "$0")/../support" && pwd)/with_xvfb.sh"
prog=$1 saida=$2 modo=$3
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
work=$(mktemp -d /tmp/selko-tema-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$saida" "$work/config/gtk-3.0"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache QT_QPA_PLATFORM=xcb
if [[ $modo == escuro ]]; then
  cat > "$work/config/gtk-3.0/settings.ini" <<'INI'
[Settings]
gtk-theme-name=Adwaita
gtk-application-prefer-dark-theme=1
gtk-font-name=DejaVu Sans 12
INI
  export QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
  "$with_xvfb" 1280x800x24 "$prog" "$saida"
else
  QT_SCALE_FACTOR=2 "$with_xvfb" 1280x800x24 "$prog" "$saida" escala
fi
