# Reading and writing shared by the build-time scripts that turn a CSV data
# file into C++ constants (calc/GeraCurvasOMS.cmake, inquiry/GeraTabelasDRI.cmake).
# Every refusal names the script and stops the build.

# csv_le(<script> <file> <expected header> <out list of lines>)
# The lines after the header, which must be exactly <expected header>.
function(csv_le script arquivo esperado saida)
  file(STRINGS "${arquivo}" linhas ENCODING UTF-8)
  list(POP_FRONT linhas cabecalho)
  string(STRIP "${cabecalho}" cabecalho)
  if(NOT cabecalho STREQUAL esperado)
    message(FATAL_ERROR "${script}: unexpected header in ${arquivo}: '${cabecalho}'")
  endif()
  set(${saida} "${linhas}" PARENT_SCOPE)
endfunction()

# csv_campos(<script> <line> <line number> <field count> <out list of fields>)
# The fields of one line, empty for a blank line; any other count of fields
# than <field count> stops the build.
function(csv_campos script linha numero n saida)
  string(STRIP "${linha}" linha)
  if(linha STREQUAL "")
    set(${saida} "" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "," ";" campos "${linha}")
  list(LENGTH campos tem)
  if(NOT tem EQUAL n)
    message(FATAL_ERROR "${script}: line ${numero} has ${tem} fields")
  endif()
  set(${saida} "${campos}" PARENT_SCOPE)
endfunction()

# csv_grava(<file> <text>)
# Writes only when the content changes, so nothing is rebuilt for nothing.
function(csv_grava saida texto)
  file(WRITE "${saida}.tmp" "${texto}")
  file(COPY_FILE "${saida}.tmp" "${saida}" ONLY_IF_DIFFERENT)
  file(REMOVE "${saida}.tmp")
endfunction()
