#!/usr/bin/env bash
# --help and --version of Selko, supportview and selko-instalar: without a
# display (no DISPLAY, no WAYLAND_DISPLAY, no Qt platform asked for) and
# with an empty home, each prints its Portuguese usage text or its version,
# ends with 0 within seconds, and leaves the home as it was (no settings,
# no database). Other arguments are still left alone: selko-instalar keeps
# its own (wrong use is still 2).
#   argumentos.sh <folder of the programs> <version>
set -uo pipefail
bin=$1
versao=$2
work=$(mktemp -d /tmp/selko-argumentos-XXXXXX)
trap 'rm -rf "$work"' EXIT
falhas=0
falha() { echo "FALHA: $*"; falhas=$((falhas + 1)); }

# <program> <expected exit> <pattern of the first line> <argument>...
caso() {
  local prog=$1 saida=$2 primeira=$3
  shift 3
  rm -rf "$work/home" && mkdir "$work/home"
  env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 \
    timeout 20 "$bin/$prog" "$@" > "$work/out" 2> "$work/err" < /dev/null
  local rc=$?
  local caso="$prog $*"
  [ "$rc" = "$saida" ] || { falha "$caso: saída $rc, esperada $saida"; cat "$work/out" "$work/err"; return; }
  [ "$saida" != 0 ] && return
  head -n 1 "$work/out" | grep -Eq "$primeira" || { falha "$caso: primeira linha"; cat "$work/out" "$work/err"; }
  [ -s "$work/err" ] && { falha "$caso: escreveu no erro padrão"; cat "$work/err"; }
  [ -z "$(ls -A "$work/home")" ] || { falha "$caso: mexeu na pasta do usuário"; find "$work/home"; }
}

v=$(printf '%s' "$versao" | sed 's/\./\\./g')
for prog in Selko supportview selko-instalar; do
  caso "$prog" 0 "^Uso: $prog " --help
  caso "$prog" 0 "^$prog $v\$" --version
  # The first of the two counts; other arguments do not stop the answer.
  caso "$prog" 0 "^$prog $v\$" --outro --version --help
  caso "$prog" 0 "^Uso: $prog " --help --version
done
# Every option the usage text names is the program's.
for prog in Selko supportview selko-instalar; do
  env -i PATH=/usr/bin:/bin HOME="$work" "$bin/$prog" --help > "$work/uso"
  grep -q -- "--version" "$work/uso" || falha "$prog --help não cita --version"
done
grep -q -- "--entregue" "$work/uso" || falha "selko-instalar --help não cita --entregue"
# selko-instalar keeps its own arguments: a wrong use is still 2.
caso selko-instalar 2 "" 
caso selko-instalar 2 "" --entregue a
[ "$falhas" = 0 ] || { echo "$falhas falha(s)"; exit 1; }
echo "--help e --version: ok"
