#!/usr/bin/env bash
# Runs the placement test under an X server of its own with a small window
# manager (openbox), so that windows get a real frame.
#   placement_wm.sh <test binary>
set -uo pipefail
for t in Xvfb openbox xprop xwininfo; do
  command -v $t >/dev/null || { echo "SKIP: $t missing"; exit 0; }
done
with_xvfb="$(cd "$(dirname "$0")/../support" && pwd)/with_xvfb.sh"
work=$(mktemp -d /tmp/selko-placement-wm-XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$with_xvfb" 1280x800x24 bash -c '
  openbox --sm-disable > "$2/openbox.log" 2>&1 &
  wm=$!
  # A loaded machine (the whole suite starting at once) may take long to
  # start it: up to a minute, and the test does not run without it.
  managed=""
  for i in $(seq 1 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && { managed=1; break; }
    kill -0 $wm 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$managed" ]; then
    echo "the window manager (openbox) did not start:"
    cat "$2/openbox.log"
    kill $wm 2>/dev/null
    exit 1
  fi
  sleep 0.5
  QT_QPA_PLATFORM=xcb "$1"
  rc=$?
  kill $wm 2>/dev/null
  wait $wm 2>/dev/null
  exit $rc
' _ "$1" "$work"
