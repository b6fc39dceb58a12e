#!/usr/bin/env bash
# The patient record, filled with a patient and a photograph, as a real
# window under Xvfb; saves a picture of the screen. With "em-uso", the
# record as another workstation edits the patient and "Alterar" is pressed.
#   screenshot.sh <tela_paciente> <out.png> [em-uso]
set -euo pipefail
# An X server of its own, started until a client can talk to it.
with_xvfb="$(cd "$(dirname "$0")/../support" && pwd)/with_xvfb.sh"
PROG=$1
SAIDA=$2
MODO=${3:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config"
rm -f "$SAIDA"

XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$with_xvfb" 1000x660x24 bash -c '
  "$1" 90000 $4 >"$2/saida" 2>"$2/erros" & p=$!
  for _ in $(seq 1 900); do grep -q pronto "$2/saida" && break; kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
  grep -q pronto "$2/saida" || { echo "the window never became ready" >>"$2/erros"; kill -KILL "$p"; exit 1; }
  import -window root "$3"
  # The program ends on SIGTERM as Selko does (its temporary database goes
  # with it); one that does not is a fault.
  kill "$p"
  for _ in $(seq 1 300); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$p" 2>/dev/null; then kill -KILL "$p"; echo "the program did not end on SIGTERM" >>"$2/erros"; rm -f "$3"; fi
  wait "$p" 2>/dev/null || true' _ "$PROG" "$work" "$SAIDA" "$MODO"

[[ -s "$SAIDA" ]] || { echo "no screenshot was taken" >&2; cat "$work/erros" >&2 || true; exit 1; }
cores=$(convert "$SAIDA" -format '%k' info:)
echo "screenshot: $SAIDA ($cores colours)"
(( cores > 200 )) || { echo "the screenshot looks empty" >&2; exit 1; }
