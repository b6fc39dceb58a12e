#!/usr/bin/env bash
# What the build makes for the package and `cmake --install`, checked where
# the build put it: the manual pages read by man without a warning, the
# AppStream entry and the desktop entries valid, the PNG icons at every
# hicolor size with that size, and the changelog's latest entry for this
# version.
#   arquivos.sh <source folder> <build folder> <version>
set -uo pipefail
src=$1
build=$2
versao=$3
falhas=0
falha() { echo "FALHA: $*"; falhas=$((falhas + 1)); }

for pagina in Selko supportview selko-instalar selko-validar; do
  gz=$build/pacote/$pagina.1.gz
  [ -f "$gz" ] || { falha "página não feita: $gz"; continue; }
  if command -v man > /dev/null; then
    # As lintian reads them: any warning of groff is a fault.
    avisos=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z "$gz" 2>&1 > /dev/null)
    [ -n "$avisos" ] && falha "$pagina.1: avisos: $avisos"
    texto=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$gz" 2>&1)
    for secao in NOME SINOPSE DESCRIÇÃO "VEJA TAMBÉM"; do
      grep -q "^$secao" <<< "$texto" || falha "$pagina.1: sem a seção $secao"
    done
    grep -q "Selko $versao" <<< "$texto" || falha "$pagina.1: sem a versão $versao"
    zcat "$gz" | grep -q '@SELKO_' && falha "$pagina.1: marcador não substituído"
  else
    echo "man ausente: as páginas não são lidas"
  fi
done
# What each page must tell (its options, its files, the second workstation).
pagina() { zcat "$build/pacote/$1.1.gz"; }
for t in help version; do
  for p in Selko supportview selko-instalar; do pagina $p | grep -qF -- "\\-\\-$t" || falha "$p.1: sem a opção --$t"; done
done
pagina selko-instalar | grep -qF -- '\-\-entregue' || falha "selko-instalar.1: sem --entregue"
for t in '~/.config/Selko/' '~/.local/share/Selko/DADOS.FDB' 'instalacao.ini' '\[BancoDeDados\]' '\[Email\]' \
         '\[AtualizacaoBanco/' '\[BancoDanificado/' 'SEGUNDA ESTAÇÃO' 'CaminhoBD' 'Servidor'; do
  pagina Selko | grep -q -- "$t" || falha "Selko.1: não fala de $t"
done
pagina supportview | grep -q 'supportview.INI' || falha "supportview.1: sem supportview.INI"

if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$src/app/desktop/br.com.selko.Selko.metainfo.xml" || falha "metainfo inválido"
else
  echo "appstreamcli ausente: o metainfo não é validado"
fi
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$src/app/desktop/selko.desktop" "$src/helpviewer/supportview.desktop" || falha "entrada de menu inválida"
fi

# PNG: width and height are the big-endian words at bytes 16 and 20.
tamanho() { od -An -tu1 -j16 -N8 "$1" | awk '{printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }
for nome in selko supportview; do
  dir=$(find "$build" -maxdepth 3 -type d -name "icones-$nome" | head -n 1)
  [ -n "$dir" ] || { falha "ícones de $nome não feitos"; continue; }
  for n in 16 22 24 32 48 64 128 256 512; do
    png=$dir/$n.png
    [ -f "$png" ] || { falha "$png não feito"; continue; }
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || falha "$png não é PNG"
    [ "$(tamanho "$png")" = "${n}x${n}" ] || falha "$png: $(tamanho "$png"), esperado ${n}x${n}"
  done
done

# The changelog's latest entry is this version's.
primeira=$(head -n 1 "$src/doc/changelog")
[[ "$primeira" == "selko ($versao) "* ]] || falha "doc/changelog começa com \"$primeira\", não com a versão $versao"

[ "$falhas" = 0 ] || { echo "$falhas falha(s)"; exit 1; }
echo "páginas de manual, metainfo, entradas de menu, ícones e changelog: ok"
