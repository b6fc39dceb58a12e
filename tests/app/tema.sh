#!/usr/bin/env bash
# The control panel and the patient record under Xvfb on a dark GTK desktop
# with a 12 pt font ("escuro"), on a desktop scaled to twice its size
# ("escala"), or under the qt6ct platform theme with nothing set in its
# settings ("qt6ct") or with a 12 pt font and a dark colour scheme set there
# ("qt6ct-fonte"); tela_tema checks them and saves their pictures.
#   tema.sh <tela_tema> <pasta das figuras> escuro|escala|qt6ct|qt6ct-fonte
set -euo pipefail
with_xvfb="$(cd "$(dirname "$0")/../support" && pwd)/with_xvfb.sh"
prog=$1 saida=$2 modo=$3
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
work=$(mktemp -d /tmp/selko-tema-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$saida" "$work/config/gtk-3.0" "$work/config/qt6ct"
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
elif [[ $modo == qt6ct* ]]; then
  plugin=$(find /usr/lib -path '*qt6/plugins/platformthemes/libqt6ct.so' 2>/dev/null | head -n 1)
  [[ -n "$plugin" ]] || { echo "SKIP: qt6ct missing"; exit 0; }
  if [[ $modo == qt6ct-fonte ]]; then
    cat > "$work/config/qt6ct/qt6ct.conf" <<'INI'
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion

[Fonts]
fixed="DejaVu Sans Mono,12,-1,5,50,0,0,0,0,0"
general="DejaVu Serif,12,-1,5,50,0,0,0,0,0"
INI
  fi
  export QT_QPA_PLATFORMTHEME=qt6ct
  "$with_xvfb" 1280x800x24 "$prog" "$saida" "$modo"
else
  QT_SCALE_FACTOR=2 "$with_xvfb" 1280x800x24 "$prog" "$saida" escala
fi
