# Writes the C++ constants of the WHO BMI-for-age curves from the CSV file
# that also fills the OMS table of the database.
#   cmake -DENTRADA=<who_bmi_for_age.csv> -DSAIDA=<file.cpp> -P GeraCurvasOMS.cmake
# Fails the build when the file does not have, for each sex, 230 rows in the
# order of the chart (months 0-24 by length, 24-60 by height, 61-228) with
# nine strictly rising one-decimal values.

if(NOT ENTRADA OR NOT SAIDA)
  message(FATAL_ERROR "GeraCurvasOMS: ENTRADA and SAIDA are required")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/../cmake/TabelaCsv.cmake")
csv_le(GeraCurvasOMS "${ENTRADA}" "sex,table,month,P01,P3,P5,P10,P15,P50,P85,P97,P999,L,M,S" linhas)

# The month sequence of one curve.
set(meses_esperados "")
foreach(m RANGE 0 24)
  list(APPEND meses_esperados "0-2:${m}")
endforeach()
foreach(m RANGE 24 60)
  list(APPEND meses_esperados "2-5:${m}")
endforeach()
foreach(m RANGE 61 228)
  list(APPEND meses_esperados "5-19:${m}")
endforeach()

set(corpo_M "")
set(corpo_F "")
set(meses_M "")
set(meses_F "")
set(numero 1)
foreach(linha IN LISTS linhas)
  math(EXPR numero "${numero} + 1")
  csv_campos(GeraCurvasOMS "${linha}" ${numero} 15 campos)
  if(campos STREQUAL "")
    continue()
  endif()
  list(GET campos 0 sexo)
  list(GET campos 1 tabela)
  list(GET campos 2 mes)
  if(NOT sexo MATCHES "^[MF]$")
    message(FATAL_ERROR "GeraCurvasOMS: line ${numero}: sex '${sexo}'")
  endif()
  list(APPEND meses_${sexo} "${tabela}:${mes}")
  set(valores "")
  set(anterior "")
  foreach(i RANGE 3 11)
    list(GET campos ${i} v)
    if(NOT v MATCHES "^[0-9]+\\.[0-9]$")
      message(FATAL_ERROR "GeraCurvasOMS: line ${numero}: value '${v}' is not a number with one decimal")
    endif()
    # Compare in tenths: the nine percentiles rise strictly.
    string(REPLACE "." "" decimos "${v}")
    if(NOT anterior STREQUAL "" AND NOT decimos GREATER anterior)
      message(FATAL_ERROR "GeraCurvasOMS: line ${numero}: percentiles do not rise")
    endif()
    set(anterior "${decimos}")
    list(APPEND valores "${v}")
  endforeach()
  list(JOIN valores ", " valores)
  string(APPEND corpo_${sexo} "    {${mes}, {${valores}}},\n")
endforeach()

foreach(sexo M F)
  if(NOT meses_${sexo} STREQUAL meses_esperados)
    message(FATAL_ERROR "GeraCurvasOMS: the ${sexo} rows are not months 0-24, 24-60, 61-228 in that order")
  endif()
endforeach()

set(texto "// Generated at build time from db/data/who_bmi_for_age.csv by calc/GeraCurvasOMS.cmake.
// Do not edit: change the data file.
#include \"calc/CurvasOMS.h\"

namespace oms {

const PontoCurva CurvaMasculina[PontosCurvaOMS] = {
${corpo_M}};

const PontoCurva CurvaFeminina[PontosCurvaOMS] = {
${corpo_F}};

} // namespace oms
")
csv_grava("${SAIDA}" "${texto}")
