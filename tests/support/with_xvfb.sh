#!/usr/bin/env bash
# Runs a command under an X server of its own (Xvfb) and stops the server
# afterwards; the command's exit status is returned.
#   with_xvfb.sh <width>x<height>x<depth> <command> [<argument>...]
# The server picks a free display itself (-displayfd), so two runs on one
# machine never take the same number, and the command starts only once a
# client has really connected to it; a server that does not get that far is
# started again, five times at most.
set -uo pipefail
screen=$1
shift
dir=$(mktemp -d /tmp/selko-xvfb-XXXXXX)
xvfb=""
stop_server() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    xvfb=""
  fi
}
trap 'stop_server; rm -rf "$dir"' EXIT

display=""
for try in 1 2 3 4 5; do
  : > "$dir/display"
  # The number is written to descriptor 3 once the server takes connections.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>>"$dir/xvfb.log" &
  xvfb=$!
  for i in $(seq 1 150); do
    grep -q '[0-9]' "$dir/display" && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  n=$(tr -dc '0-9' < "$dir/display")
  if [ -n "$n" ] && kill -0 "$xvfb" 2>/dev/null &&
     DISPLAY=":$n" XAUTHORITY=/dev/null xdotool getdisplaygeometry >/dev/null 2>>"$dir/xvfb.log"; then
    display=":$n"
    break
  fi
  echo "attempt $try: the X server did not answer" >> "$dir/xvfb.log"
  stop_server
  sleep 1
done
if [ -z "$display" ]; then
  echo "the X server (Xvfb) did not start:"
  cat "$dir/xvfb.log"
  exit 1
fi

DISPLAY=$display XAUTHORITY=/dev/null "$@"
