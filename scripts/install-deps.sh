#!/usr/bin/env bash
# Installs the Debian packages that building and running need, and with
# --tests those the tests alone need (xdg-utils: the program opens the manual
# and the videos with xdg-open; fonts-dejavu-core: the windows' font).
# Only missing packages are installed; run as root or with sudo available.
set -euo pipefail

BUILD_PKGS=(build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools
  qt6-charts-dev qt6-multimedia-dev qt6-webengine-dev libqt6opengl6-dev
  firebird3.0-server-core firebird-dev libfbclient2
  libcurl4-openssl-dev zlib1g-dev fonts-liberation2 fonts-dejavu-core
  qt6-qpa-plugins qt6-translations-l10n gstreamer1.0-plugins-good
  xdg-utils)
# GoogleTest, isql-fb and gbak of the tests, the X server and tools of the
# screenshots (and the window manager of the placement test), the GTK theme of the dark-desktop screenshot, the entries'
# validator of the installation test, the CUPS server and PDF printer of the
# print test.
TEST_PKGS=(libgtest-dev firebird3.0-utils xvfb xauth xdotool openbox python3-aiosmtpd poppler-utils imagemagick
  firebird3.0-server openssl ca-certificates qt6-gtk-platformtheme desktop-file-utils cups cups-pdf)

want=("${BUILD_PKGS[@]}")
if [[ "${1:-}" == "--tests" ]]; then want+=("${TEST_PKGS[@]}"); fi

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# The server package asks for the administrator's password through debconf.
# It is preseeded with a random one; the tests set their own on a private copy
# of the security database, and a real installation sets it by hand (README).
if printf '%s\n' "${missing[@]}" | grep -qx firebird3.0-server; then
  pw=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  echo "firebird3.0-server shared/firebird/sysdba_password/first_install password $pw" | $SUDO debconf-set-selections
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}"
