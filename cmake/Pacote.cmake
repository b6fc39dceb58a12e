# The Debian package "selko" (scripts/pacote.sh, or `cpack -G DEB` in the
# build folder once the program is built): what `cmake --install` installs,
# under /usr, with the run dependencies of scripts/run-deps.txt. Also the
# files the package and `cmake --install` bring besides the programs: the
# manual pages (man/), the AppStream entry (app/desktop/), the copyright and
# the changelog (doc/).

# Folders made by the installation are 755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

find_program(GZIP_PROGRAM gzip REQUIRED)
set(SELKO_PACOTE_DIR ${CMAKE_BINARY_DIR}/pacote)

# <arquivo> compressed into ${SELKO_PACOTE_DIR}/<nome>.gz (no name nor time in
# the header, so that the same text always gives the same file).
function(selko_comprime arquivo nome saida)
  set(gz ${SELKO_PACOTE_DIR}/${nome}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E copy ${arquivo} ${SELKO_PACOTE_DIR}/${nome}
    COMMAND ${GZIP_PROGRAM} -9nf ${SELKO_PACOTE_DIR}/${nome}
    DEPENDS ${arquivo}
    VERBATIM)
  set(${saida} ${gz} PARENT_SCOPE)
endfunction()

# The manual pages, with the program's version.
set(SELKO_ARQUIVOS_PACOTE)
foreach(pagina Selko supportview selko-instalar selko-validar)
  configure_file(${CMAKE_SOURCE_DIR}/man/${pagina}.1 ${SELKO_PACOTE_DIR}/man/${pagina}.1 @ONLY)
  selko_comprime(${SELKO_PACOTE_DIR}/man/${pagina}.1 ${pagina}.1 gz)
  install(FILES ${gz} DESTINATION share/man/man1)
  list(APPEND SELKO_ARQUIVOS_PACOTE ${gz})
endforeach()
selko_comprime(${CMAKE_SOURCE_DIR}/doc/changelog changelog gz)
install(FILES ${gz} DESTINATION share/doc/selko)
list(APPEND SELKO_ARQUIVOS_PACOTE ${gz})
install(FILES ${CMAKE_SOURCE_DIR}/doc/copyright DESTINATION share/doc/selko)
install(FILES ${CMAKE_SOURCE_DIR}/app/desktop/br.com.selko.Selko.metainfo.xml DESTINATION share/metainfo)
add_custom_target(selko-arquivos-pacote ALL DEPENDS ${SELKO_ARQUIVOS_PACOTE})

# The run dependencies: one list for the package and scripts/install-deps.sh.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scripts/run-deps.txt)
file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/run-deps.txt linhas)
set(dependencias)
foreach(linha ${linhas})
  string(REGEX REPLACE "#.*" "" linha "${linha}")
  string(STRIP "${linha}" linha)
  if(linha)
    list(APPEND dependencias ${linha})
  endif()
endforeach()
list(JOIN dependencias ", " SELKO_DEPENDENCIAS)

set(SELKO_MANTENEDOR "Selko <suporte@selko.com.br>" CACHE STRING "The Debian package's maintainer")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME selko)
set(CPACK_PACKAGE_VERSION ${SELKO_VERSAO})
set(CPACK_PACKAGE_VENDOR Selko)
set(CPACK_PACKAGE_CONTACT ${SELKO_MANTENEDOR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "nutrição clínica: pacientes, consultas, planos e inquéritos")
set(CPACK_PACKAGE_DESCRIPTION
"O Selko é o programa de um consultório de nutrição clínica: cadastro de
pacientes com fotografia, consultas (antropometria, composição corporal,
pressão arterial, exames laboratoriais) classificadas pelas tabelas de
referência e pelas curvas de IMC por idade da OMS, necessidade energética,
planos alimentares por porções de substituição e cardápios, inquéritos
alimentares comparados com as ingestões de referência, acompanhamento da
gestante e relatórios em PDF, impressos ou por e-mail. Os dados ficam num
arquivo de banco de dados Firebird, local ou num servidor do consultório.
.
Traz também o supportview, que mostra a página de ajuda on-line, e o
selko-instalar, o passo de instalação do banco de uma estação.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SELKO_MANTENEDOR})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.selko.com.br/)
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${SELKO_DEPENDENCIAS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
