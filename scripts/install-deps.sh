#!/usr/bin/env bash
# Installs the Debian packages that building and running need, and with
# --tests those the tests alone need (xdg-utils: the program opens the manual
# and the videos with xdg-open; fonts-dejavu-core: the windows' font).
# Only missing packages are installed; run as root or with sudo available.
set -euo pipefail

# What running needs is kept in run-deps.txt (the Debian package declares
# the same list); building also needs these (librsvg2-bin: the PNG icons are
# drawn from the SVG ones; gzip: the manual pages).
mapfile -t RUN_PKGS < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$(dirname "$0")/run-deps.txt")
BUILD_PKGS=(build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools
  qt6-charts-dev qt6-multimedia-dev qt6-webengine-dev libqt6opengl6-dev
  firebird-dev libcurl4-openssl-dev zlib1g-dev librsvg2-bin gzip
  "${RUN_PKGS[@]}")
# GoogleTest, isql-fb and gbak of the tests, the X server and tools of the
# screenshots (and the window manager of the placement test), the GTK theme of the dark-desktop screenshot, the entries'
# validator of the installation test, the CUPS server and PDF printer of the
# print test; the package test's checker, AppStream validator, manual reader
# and window properties (lintian, appstream, man-db, x11-utils); the qt6ct
# platform theme of the qt6ct desktop test.
TEST_PKGS=(libgtest-dev firebird3.0-utils xvfb xauth xdotool openbox python3-aiosmtpd poppler-utils imagemagick
  firebird3.0-server openssl ca-certificates qt6-gtk-platformtheme desktop-file-utils cups cups-pdf
  lintian appstream man-db x11-utils qt6ct)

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
