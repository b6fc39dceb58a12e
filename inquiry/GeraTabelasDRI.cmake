# Writes the C++ constants of the Estimated Average Requirements from
# inquiry/data/ear_iom_2011.csv.
#   cmake -DENTRADA=<ear_iom_2011.csv> -DSAIDA=<file.cpp> -P GeraTabelasDRI.cmake
# Fails the build unless the file has, for each of the 21 references in
# order, the eight life-stage bands in order, each with a male and a female
# value that are positive numbers.

if(NOT ENTRADA OR NOT SAIDA)
  message(FATAL_ERROR "GeraTabelasDRI: ENTRADA and SAIDA are required")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/../cmake/TabelaCsv.cmake")
csv_le(GeraTabelasDRI "${ENTRADA}" "indice,faixa,masculino,feminino" linhas)

set(faixas "1-3;4-8;9-13;14-18;19-30;31-50;51-70;71+")
set(esperado "")
foreach(i RANGE 1 21)
  foreach(f IN LISTS faixas)
    list(APPEND esperado "${i}:${f}")
  endforeach()
endforeach()

set(lidas "")
set(corpo "")
set(numero 1)
set(indice_atual 0)
foreach(linha IN LISTS linhas)
  math(EXPR numero "${numero} + 1")
  csv_campos(GeraTabelasDRI "${linha}" ${numero} 4 campos)
  if(campos STREQUAL "")
    continue()
  endif()
  list(GET campos 0 indice)
  list(GET campos 1 faixa)
  list(GET campos 2 masculino)
  list(GET campos 3 feminino)
  foreach(v IN ITEMS "${masculino}" "${feminino}")
    if(NOT v MATCHES "^[0-9]+(\\.[0-9]+)?$" OR v MATCHES "^0+(\\.0+)?$")
      message(FATAL_ERROR "GeraTabelasDRI: line ${numero}: '${v}' is not a positive number")
    endif()
  endforeach()
  list(APPEND lidas "${indice}:${faixa}")
  if(NOT indice EQUAL indice_atual)
    if(NOT indice_atual EQUAL 0)
      string(APPEND corpo "    }},\n")
    endif()
    string(APPEND corpo "    {{ // ${indice}\n")
    set(indice_atual ${indice})
  endif()
  string(APPEND corpo "        {${masculino}, ${feminino}}, // ${faixa}\n")
endforeach()
string(APPEND corpo "    }},\n")

if(NOT lidas STREQUAL esperado)
  message(FATAL_ERROR "GeraTabelasDRI: the rows are not references 1-21 with the bands ${faixas} in that order")
endif()

set(texto "// Generated at build time from inquiry/data/ear_iom_2011.csv by inquiry/GeraTabelasDRI.cmake.
// Do not edit: change the data file.
#include \"inquiry/TabelasDRI.h\"

namespace dri {

const Tabela TabelasDRI = {{
${corpo}}};

} // namespace dri
")
csv_grava("${SAIDA}" "${texto}")
