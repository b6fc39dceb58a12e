# The PNG icons of a program at the hicolor sizes, drawn from its SVG at
# build time with rsvg-convert (librsvg2-bin): installed under
# share/icons/hicolor/<n>x<n>/apps/ beside the scalable SVG, and compiled
# into the program (":/icone/<n>.png", up to 256) for the icon of its
# windows (app/IconePrograma.h).
#   selko_icones(<program target> <svg> <icon name>)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(SELKO_TAMANHOS_ICONE 16 22 24 32 48 64 128 256 512)

function(selko_icones programa svg nome)
  set(pasta ${CMAKE_CURRENT_BINARY_DIR}/icones-${nome})
  set(pngs)
  set(todos)
  foreach(n ${SELKO_TAMANHOS_ICONE})
    set(png ${pasta}/${n}.png)
    list(APPEND todos ${png})
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${pasta}
      COMMAND ${RSVG_CONVERT} --width=${n} --height=${n} --keep-aspect-ratio --output=${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Ícone ${nome} ${n}x${n}"
      VERBATIM)
    if(n LESS_EQUAL 256)
      list(APPEND pngs ${png})
    endif()
    install(FILES ${png} DESTINATION share/icons/hicolor/${n}x${n}/apps RENAME ${nome}.png)
  endforeach()
  qt_add_resources(${programa} icone-${nome} PREFIX /icone BASE ${pasta} FILES ${pngs})
  # The sizes only installed (512) are made by the build too.
  add_custom_target(icones-${nome} ALL DEPENDS ${todos})
endfunction()
