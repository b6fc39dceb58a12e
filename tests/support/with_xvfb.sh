#!/usr/bin/env bash
# Runs a command under an X server of its own (Xvfb) and stops the server
# afterwards; the command's exit status is returned.
#   with_xvfb.sh <width>x<height>x<depth> <command> [<argument>...]
# The display is a free one drawn at random from a high range, away from
# the numbers other X servers of the machine start from (0, 99), and the
# command starts only once a client has really connected to the server; a
# server that does not get that far (the number was taken meanwhile) is
# started again on another, five times at most.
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
  n=$(( 1000 + (RANDOM * 32768 + RANDOM) % 29000 ))
  [ -e "/tmp/.X$n-lock" ] && continue
  : > "$dir/display"
  # The number is written to descriptor 3 once the server takes connections.
  Xvfb ":$n" -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>>"$dir/xvfb.log" &
  xvfb=$!
  for i in $(seq 1 150); do
    grep -q '[0-9]' "$dir/display" && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if grep -qx "$n" "$dir/display" && kill -0 "$xvfb" 2>/dev/null &&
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
