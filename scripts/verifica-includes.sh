#!/usr/bin/env bash
# Checks the layering of the tree on its #include lines: every project
# header a file includes must come from a folder its layer may use (the
# rules of README.md's Layout and of the folders' READMEs). Run by
# scripts/test.sh before the tests; prints each forbidden edge and fails.
#
#   scripts/verifica-includes.sh [tree]     (default: the tree of this script)
#
# Only includes of the project's own folders ("platform/...", "calc/...",
# "db/...", "app/...", "consultation/...", "inquiry/...") are judged; system
# and Qt headers, and a folder's own headers named without a folder, pass.
set -u
raiz=${1:-"$(dirname "$0")/.."}
cd "$raiz" || exit 2

comuns='^(app/sessao|app/comum|app/paciente|calc|platform)/'

# The folders a file's includes may come from, by the file's folder (the
# first matching line wins), as an extended regular expression over the
# included path.
permitido() {
    local arquivo=$1
    case $arquivo in
        platform/*)        echo '^platform/' ;;
        calc/grafico/*)    echo '^(calc|platform)/' ;;
        calc/*)            echo '^(calc/[^/]+$|platform/)' ;;
        db/*)              echo '^(db|platform|consultation/exames)/' ;;
        app/sessao/*)      echo '^(app/sessao|platform)/' ;;
        app/camera/*)      echo '^(app/camera|platform)/' ;;
        app/comum/*)       echo '^(app/comum|app/sessao|calc|platform)/' ;;
        app/paciente/*)    echo '^(app/paciente|app/comum|app/sessao|app/camera|calc|platform)/' ;;
        app/*)             echo '^(app|consultation|inquiry|calc|db|platform)/' ;;
        consultation/*/*)
            # A sub-folder: its own files and those of the consultation's
            # root, never another sub-folder's.
            local sub=${arquivo#consultation/}
            sub=${sub%%/*}
            echo "^(consultation/${sub}/|consultation/[^/]+\$|app/sessao/|app/comum/|app/paciente/|calc/|platform/)" ;;
        consultation/*)    echo '^(consultation|app/sessao|app/comum|app/paciente|calc|platform)/' ;;
        inquiry/*)         echo '^(inquiry|consultation|app/sessao|app/comum|app/paciente|calc|platform)/' ;;
        *)                 echo '' ;;
    esac
}

falhas=0
while IFS= read -r linha; do
    arquivo=${linha%%:*}
    resto=${linha#*:}
    numero=${resto%%:*}
    incluido=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"${resto#*:}")
    [[ $incluido =~ ^(platform|calc|db|app|consultation|inquiry)/ ]] || continue
    regra=$(permitido "$arquivo")
    [[ -z $regra ]] && continue
    if ! [[ $incluido =~ $regra ]]; then
        echo "verifica-includes: $arquivo:$numero includes \"$incluido\", which its layer may not use" >&2
        falhas=$((falhas + 1))
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' platform calc db app consultation inquiry \
             --include='*.h' --include='*.cpp' 2>/dev/null | sort)

if ((falhas > 0)); then
    echo "verifica-includes: $falhas forbidden include(s); the layers and what each may include are in README.md (Layout)" >&2
    exit 1
fi
echo "verifica-includes: the includes keep the layers"
