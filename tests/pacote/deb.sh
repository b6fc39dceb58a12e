#!/usr/bin/env bash
# The Debian package as a clinic meets it: built with CPack from this build,
# checked by lintian (no error), installed with apt, the installed Selko
# started by a user with an empty home under an X server of its own until
# its start window is shown (with the program's icon, grouped with its menu
# entry) from its menu entry's command, the user's database installed by it
# and the panel opened on it, and the help viewer's window with its icon;
# the installed files (dpkg -L) checked, the desktop entries, the AppStream
# entry and the manual pages validated; then `apt-get remove selko`, after
# which none of its files is left and the user's files are. The machine is
# left as it was: the package is removed also when a step fails.
# Needs root (it installs into /usr); otherwise it says so and is skipped.
#   deb.sh <source folder> <build folder> <version>
set -uo pipefail
src=$1
build=$(cd "$2" && pwd)
versao=$3
with_xvfb="$src/tests/support/with_xvfb.sh"
[ "$(id -u)" = 0 ] || { echo "SKIP: installing the package needs root"; exit 0; }
for tool in apt-get dpkg-deb lintian Xvfb xdotool xprop; do
  command -v $tool > /dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
if dpkg-query -W -f='${Status}' selko 2>/dev/null | grep -q "installed"; then
  echo "SKIP: the package selko is already installed on this machine; the test would replace it"
  exit 0
fi

work=$(mktemp -d /tmp/selko-deb-XXXXXX)
instalado=""
limpa() {
  if [ -n "$instalado" ] && dpkg-query -W -f='${Status}' selko 2>/dev/null | grep -q "installed"; then
    echo "removing the package selko left installed"
    dpkg --purge selko > /dev/null 2>&1 || true
  fi
  [ -n "${KEEP:-}" ] && cp -r "$work" "$KEEP"
  rm -rf "$work"
}
trap limpa EXIT
falha() { echo "FALHA: $*"; exit 1; }
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8

# ---- Built from the build tree (cpack reuses what the build made) --------
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; falha "cpack"; }
deb=$(ls "$work"/cpack/selko_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log"; falha "cpack made no selko_*.deb"; }
echo "package: $(basename "$deb") ($(du -h "$deb" | cut -f1))"
arq=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "selko_${versao}_${arq}.deb" ] || falha "the package's file is $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = selko ] || falha "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$versao" ] || falha "Version: $(dpkg-deb -f "$deb" Version), the program's is $versao"
# The dependencies are the one list scripts/install-deps.sh installs.
lista=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$src/scripts/run-deps.txt" | sort)
depende=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ *$//' | sort)
[ "$depende" = "$lista" ] || { diff <(echo "$lista") <(echo "$depende"); falha "Depends is not scripts/run-deps.txt"; }
# ... and every library a program of the package is linked with is in it.
dpkg-deb -x "$deb" "$work/conteudo"
while IFS= read -r elf; do
  for lib in $(objdump -p "$elf" | awk '$1 == "NEEDED" {print $2}'); do
    caminho=$(ldconfig -p | awk -v l="$lib" '$1 == l && /x86-64|x86_64|AArch64|64bit/ {print $NF; exit}')
    [ -n "$caminho" ] || caminho=$(ldconfig -p | awk -v l="$lib" '$1 == l {print $NF; exit}')
    [ -n "$caminho" ] || falha "$(basename "$elf"): library $lib not found on this machine"
    pacote=$(dpkg -S "$caminho" 2>/dev/null || dpkg -S "$(readlink -f "$caminho")" 2>/dev/null || dpkg -S "*/$lib" 2>/dev/null)
    pacote=$(echo "$pacote" | head -n 1 | cut -d: -f1)
    [ -n "$pacote" ] || falha "$(basename "$elf"): no package holds $lib"
    grep -qx "$pacote" <<< "$lista" || falha "$(basename "$elf") needs $lib of $pacote, which scripts/run-deps.txt lacks"
  done
done < <(find "$work/conteudo" -type f -exec sh -c 'head -c 4 "$1" | grep -q ELF' _ {} \; -print)

# ---- lintian: no error ----------------------------------------------------
lintian --fail-on error --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1
rc=$?
cat "$work/lintian.log"
grep -q '^E: ' "$work/lintian.log" && falha "lintian reports errors"
[ $rc = 0 ] || falha "lintian ended with $rc"

# ---- Installed with apt ---------------------------------------------------
instalado=1
apt-get install -y --no-install-recommends "$deb" > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; falha "apt-get install"; }
dpkg-query -W -f='${Status}' selko | grep -q "install ok installed" || falha "selko is not installed"
dpkg -L selko > "$work/lista"
for f in /usr/bin/Selko /usr/bin/supportview /usr/bin/selko-instalar /usr/bin/selko-validar /usr/lib/selko/selko-camera.so \
         /usr/share/selko/DADOS.FDB /usr/share/selko/Manual.pdf /usr/share/selko/taco_versao2.pdf \
         /usr/share/applications/selko.desktop /usr/share/applications/supportview.desktop \
         /usr/share/icons/hicolor/scalable/apps/selko.svg /usr/share/icons/hicolor/scalable/apps/supportview.svg \
         /usr/share/metainfo/br.com.selko.Selko.metainfo.xml \
         /usr/share/doc/selko/copyright /usr/share/doc/selko/changelog.gz \
         /usr/share/man/man1/Selko.1.gz /usr/share/man/man1/supportview.1.gz /usr/share/man/man1/selko-instalar.1.gz; do
  grep -qx "$f" "$work/lista" || falha "dpkg -L selko lacks $f"
  [ -f "$f" ] || falha "$f is not installed"
done
for n in 16 22 24 32 48 64 128 256 512; do
  for nome in selko supportview; do
    f=/usr/share/icons/hicolor/${n}x${n}/apps/$nome.png
    grep -qx "$f" "$work/lista" && [ -f "$f" ] || falha "$f is not installed"
  done
done
# Nothing outside /usr, nothing of the build tree.
grep -v '^/usr\(/\|$\)' "$work/lista" | grep -vx '/\.' && falha "the package installs outside /usr"
grep -q "$build" "$work/lista" && falha "the package lists the build tree"
grep -q "proprietário\|Todos os direitos reservados" /usr/share/doc/selko/copyright || falha "the copyright file says nothing of the rights"

desktop-file-validate /usr/share/applications/selko.desktop /usr/share/applications/supportview.desktop || falha "desktop-file-validate"
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net /usr/share/metainfo/br.com.selko.Selko.metainfo.xml || falha "appstreamcli validate"
fi
for p in Selko supportview selko-instalar selko-validar; do
  avisos=$(man --warnings -E UTF-8 -l -Tutf8 -Z "/usr/share/man/man1/$p.1.gz" 2>&1 > /dev/null)
  [ -z "$avisos" ] || falha "man -l $p.1.gz: $avisos"
  MANWIDTH=80 man -l "/usr/share/man/man1/$p.1.gz" | grep -q "^NOME" || falha "man -l $p.1.gz shows no NOME"
  [ "$(man -w "$p" 2>/dev/null)" = "/usr/share/man/man1/$p.1.gz" ] || falha "man $p does not find the installed page"
done
for p in Selko supportview selko-instalar; do
  out=$(env -i PATH=/usr/bin:/bin HOME="$work" timeout 20 "/usr/bin/$p" --version 2>&1) || falha "/usr/bin/$p --version"
  [ "$(head -n 1 <<< "$out")" = "$p $versao" ] || falha "/usr/bin/$p --version: $out"
done

# ---- The installed Selko, started by a user with an empty home ------------
mkdir -p "$work/home"
env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
  "$with_xvfb" 1280x800x24 bash -c '
  set -u
  work=$1
  cd /
  # Started as the menu entry starts it: its Exec line, found on the PATH.
  exec_selko=$(sed -n "s/^Exec=//p" /usr/share/applications/selko.desktop)
  [ "$(command -v "$exec_selko")" = /usr/bin/Selko ] || { echo "FALHA: selko.desktop starts \"$exec_selko\", not /usr/bin/Selko"; exit 1; }
  $exec_selko > "$work/selko.log" 2>&1 & selko=$!
  proc=$selko
  trap "kill $selko 2>/dev/null; wait $selko 2>/dev/null" EXIT
  janela() { # <title>: a visible window of the process $proc with that title
    for i in $(seq 1 160); do
      w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
      [ -n "$w" ] && { echo "$w"; return 0; }
      kill -0 $proc 2>/dev/null || return 1
      sleep 0.25
    done
    return 1
  }
  w=$(janela "Menu de Inicializa") || { echo "FALHA: the installed Selko showed no start window"; cat "$work/selko.log"; exit 1; }
  echo "start window: $(xdotool getwindowname "$w")"
  # The program s icon on the window, and the window grouped with selko.desktop.
  xprop -id "$w" _NET_WM_ICON | grep -q "Icon (16 x 16)" || { echo "FALHA: the start window has no 16x16 icon"; xprop -id "$w" _NET_WM_ICON | head -c 300; exit 1; }
  xprop -id "$w" _NET_WM_ICON | grep -q "Icon (48 x 48)" || { echo "FALHA: the start window has no 48x48 icon"; exit 1; }
  # The desktop groups a window with the entry whose StartupWMClass is the
  # window s class (WM_CLASS = "instance", "class").
  grupo() { xprop -id "$1" WM_CLASS | sed -n "s/.*= \".*\", \"\(.*\)\"$/\1/p"; }
  entrada=$(sed -n "s/^StartupWMClass=//p" /usr/share/applications/selko.desktop)
  [ -n "$entrada" ] && [ "$(grupo "$w")" = "$entrada" ] \
    || { echo "FALHA: the window s class $(grupo "$w") is not selko.desktop s StartupWMClass ($entrada)"; exit 1; }
  for i in $(seq 1 120); do
    [ -f "$HOME/.local/share/Selko/DADOS.FDB" ] && break
    sleep 0.25
  done
  [ -f "$HOME/.local/share/Selko/DADOS.FDB" ] || { echo "FALHA: the user s database was not installed"; cat "$work/selko.log"; exit 1; }
  eval $(xdotool getwindowgeometry --shell "$w")
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 60)) click 1
  janela "Painel de Controle" > /dev/null || { echo "FALHA: the installed Selko opened no panel"; cat "$work/selko.log"; exit 1; }
  echo "the installed Selko installed the database and opened its panel"
  # The help viewer, on a page nobody serves (no network needed): its
  # window carries its own icon too.
  printf "[Ajuda]\nEndereco=http://127.0.0.1:9/msn.php\n" > "$HOME/.config/supportview.INI"
  exec_ajuda=$(sed -n "s/^Exec=//p" /usr/share/applications/supportview.desktop)
  [ "$(command -v "$exec_ajuda")" = /usr/bin/supportview ] || { echo "FALHA: supportview.desktop starts \"$exec_ajuda\""; exit 1; }
  $exec_ajuda > "$work/supportview.log" 2>&1 & ajuda=$!
  trap "kill $selko $ajuda 2>/dev/null; wait $selko $ajuda 2>/dev/null" EXIT
  proc=$ajuda
  w=$(janela "Ajuda On-Line") || { echo "FALHA: the installed supportview showed no window"; cat "$work/supportview.log"; exit 1; }
  xprop -id "$w" _NET_WM_ICON | grep -q "Icon (32 x 32)" || { echo "FALHA: the help viewer s window has no icon"; exit 1; }
  entrada=$(sed -n "s/^StartupWMClass=//p" /usr/share/applications/supportview.desktop)
  [ -n "$entrada" ] && [ "$(grupo "$w")" = "$entrada" ] \
    || { echo "FALHA: the window s class $(grupo "$w") is not supportview.desktop s StartupWMClass ($entrada)"; exit 1; }
  echo "the installed supportview showed its window with its icon"
' _ "$work" || falha "the installed programs"
grep -q "CaminhoBD=.*\.local/share/Selko/DADOS.FDB" "$work/home/.config/Selko/registro.ini" || falha "CaminhoBD not set for the user"

# ---- Removed ----------------------------------------------------------------
apt-get remove -y selko > "$work/apt-remove.log" 2>&1 || { cat "$work/apt-remove.log"; falha "apt-get remove"; }
dpkg-query -W -f='${Status}' selko 2>/dev/null | grep -q "ok installed" && falha "selko still installed"
instalado=""
restam=0
while IFS= read -r f; do
  if [ -e "$f" ] && [ ! -d "$f" ]; then echo "left after the removal: $f"; restam=1; fi
done < "$work/lista"
for d in /usr/share/selko /usr/lib/selko /usr/share/doc/selko; do
  [ -e "$d" ] && { echo "left after the removal: $d"; restam=1; }
done
[ $restam = 0 ] || falha "files of the package are left"
[ -f "$work/home/.local/share/Selko/DADOS.FDB" ] && [ -f "$work/home/.config/Selko/registro.ini" ] \
  || falha "the removal touched the user's database or settings"
echo "package built, checked, installed, started, removed: ok"
