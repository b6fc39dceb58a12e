# Writes the energy of one portion of each food-exchange group, as the
# portion captions print it, from the delivered exchange groups
# (db/data/REFERENCIAS.csv, column REF_CAL__), so that the captions and the
# plan's sums never disagree.
#   cmake -DENTRADA=<REFERENCIAS.csv> -DSAIDA=<file.cpp> -P GeraCaloriasPorcao.cmake
# Fails the build unless the file has the codes 1 to 8 and 11 to 18, each
# once, each with a whole positive number of kcal.

if(NOT ENTRADA OR NOT SAIDA)
  message(FATAL_ERROR "GeraCaloriasPorcao: ENTRADA and SAIDA are required")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/TabelaCsv.cmake")
file(STRINGS "${ENTRADA}" linhas ENCODING UTF-8)
list(POP_FRONT linhas cabecalho)
if(NOT cabecalho MATCHES "^REF_COD__,REF_DES__,REF_CAL__,")
  message(FATAL_ERROR "GeraCaloriasPorcao: unexpected header in ${ENTRADA}: '${cabecalho}'")
endif()

set(numero 1)
foreach(linha IN LISTS linhas)
  math(EXPR numero "${numero} + 1")
  string(STRIP "${linha}" linha)
  if(linha STREQUAL "")
    continue()
  endif()
  # code, description (quoted when it holds a comma), kcal, ...
  if(NOT linha MATCHES "^([0-9]+),(\"[^\"]*\"|[^,\"]*),([^,]*),")
    message(FATAL_ERROR "GeraCaloriasPorcao: line ${numero} of ${ENTRADA} cannot be read")
  endif()
  set(codigo "${CMAKE_MATCH_1}")
  set(kcal "${CMAKE_MATCH_3}")
  if(NOT kcal MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "GeraCaloriasPorcao: line ${numero}: the energy '${kcal}' is not a whole positive number")
  endif()
  if(DEFINED kcal_${codigo})
    message(FATAL_ERROR "GeraCaloriasPorcao: line ${numero}: code ${codigo} repeated")
  endif()
  set(kcal_${codigo} "${kcal}")
endforeach()

set(adulto "")
set(pediatrico "")
foreach(n RANGE 1 8)
  math(EXPR p "${n} + 10")
  foreach(codigo ${n} ${p})
    if(NOT DEFINED kcal_${codigo})
      message(FATAL_ERROR "GeraCaloriasPorcao: ${ENTRADA} has no group ${codigo}")
    endif()
  endforeach()
  list(APPEND adulto "${kcal_${n}}")
  list(APPEND pediatrico "${kcal_${p}}")
endforeach()
list(JOIN adulto ", " adulto)
list(JOIN pediatrico ", " pediatrico)

csv_grava("${SAIDA}" "// Generated from db/data/REFERENCIAS.csv by consultation/plano/GeraCaloriasPorcao.cmake.
namespace plano {
extern const int CaloriasPorcaoAdulto[8] = {${adulto}};
extern const int CaloriasPorcaoPediatrico[8] = {${pediatrico}};
} // namespace plano
")
