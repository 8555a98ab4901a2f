# The reader's icon: data/icons/leafmere.svg is the one drawing. The build renders the PNG sizes
# that icon themes want (installed by cmake/Install.cmake) and compiles the 32-pixel one into the
# shell as the window's own icon, so the window shows the same picture before, or without, any
# installation.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(LEAFMERE_ICON_SVG ${CMAKE_SOURCE_DIR}/data/icons/leafmere.svg)
set(LEAFMERE_ICON_SIZES 32 128 256)
set(LEAFMERE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(LEAFMERE_ICON_PNGS)
foreach(size IN LISTS LEAFMERE_ICON_SIZES)
  set(png ${LEAFMERE_ICON_DIR}/leafmere-${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LEAFMERE_ICON_DIR}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --keep-aspect-ratio
            --output ${png} ${LEAFMERE_ICON_SVG}
    DEPENDS ${LEAFMERE_ICON_SVG}
    COMMENT "Rendering the ${size}-pixel icon"
    VERBATIM)
  list(APPEND LEAFMERE_ICON_PNGS ${png})
endforeach()
add_custom_target(leafmere_icons ALL DEPENDS ${LEAFMERE_ICON_PNGS})

set(LEAFMERE_WINDOW_ICON_CPP ${CMAKE_BINARY_DIR}/generated/window_icon_png.cpp)
add_custom_command(
  OUTPUT ${LEAFMERE_WINDOW_ICON_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${LEAFMERE_ICON_DIR}/leafmere-32.png
          -DOUTPUT=${LEAFMERE_WINDOW_ICON_CPP} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedWindowIcon.cmake
  DEPENDS ${LEAFMERE_ICON_DIR}/leafmere-32.png ${CMAKE_SOURCE_DIR}/cmake/EmbedWindowIcon.cmake
  COMMENT "Embedding the window icon"
  VERBATIM)
target_sources(leafmere_shell PRIVATE ${LEAFMERE_WINDOW_ICON_CPP})
