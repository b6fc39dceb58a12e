# The program's version, read from app/Versao.h (the one place it is
# written): SELKO_VERSAO, for project() and the Debian package.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../app/Versao.h linha REGEX "^#define SELKO_VERSAO ")
string(REGEX MATCH "[0-9]+(\\.[0-9]+)*" SELKO_VERSAO "${linha}")
if(NOT SELKO_VERSAO)
  message(FATAL_ERROR "app/Versao.h: SELKO_VERSAO not found")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../app/Versao.h)
