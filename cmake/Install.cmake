# What `cmake --install` puts beside the executable (installed to bin/ by CMakeLists.txt) so that
# desktops offer the reader for PDF files: the desktop entry, the icon in every size themes
# look for, and the AppStream metainfo that software centres read; then the manual page, the
# copyright notices and the changelog. cmake/Package.cmake makes a Debian package of the same.
include(GNUInstallDirs)

set(LEAFMERE_APP_ID com.tovaro.app)

# Software centres fetch the screenshots from where the metainfo says. The product has no web
# site of its own yet, so data/ names them under the reserved example domain (as ui/addresses.js
# does its addresses); whoever publishes docs/start-screen.png and docs/spread.png sets
# LEAFMERE_SCREENSHOT_URL to the folder that serves them.
set(LEAFMERE_SCREENSHOT_URL_DEFAULT "https://leafmere.example/screenshots")
set(LEAFMERE_SCREENSHOT_URL "${LEAFMERE_SCREENSHOT_URL_DEFAULT}" CACHE STRING
    "Web folder that serves the screenshots named in the installed AppStream metainfo")
file(READ ${CMAKE_SOURCE_DIR}/data/${LEAFMERE_APP_ID}.metainfo.xml LEAFMERE_METAINFO)
string(REPLACE "${LEAFMERE_SCREENSHOT_URL_DEFAULT}/" "${LEAFMERE_SCREENSHOT_URL}/" LEAFMERE_METAINFO "${LEAFMERE_METAINFO}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${LEAFMERE_APP_ID}.metainfo.xml CONTENT "${LEAFMERE_METAINFO}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/${LEAFMERE_APP_ID}.metainfo.xml)
install(FILES ${CMAKE_BINARY_DIR}/${LEAFMERE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size IN LISTS LEAFMERE_ICON_SIZES)
  install(FILES ${LEAFMERE_ICON_DIR}/leafmere-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${LEAFMERE_APP_ID}.png)
endforeach()
install(FILES ${LEAFMERE_ICON_SVG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${LEAFMERE_APP_ID}.svg)

# The desktop entry names the executable by its installed path. The prefix is known only when
# installing (`cmake --install build --prefix DIR` may change it), so the entry is written then.
install(CODE "
  set(LEAFMERE_DESKTOP_SOURCE \"${CMAKE_SOURCE_DIR}/data/${LEAFMERE_APP_ID}.desktop\")
  set(LEAFMERE_DESKTOP_NAME \"${LEAFMERE_APP_ID}.desktop\")
  set(LEAFMERE_BINDIR \"bin\")
  set(LEAFMERE_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")
")

# The manual page and the changelog go compressed, as man and Debian's tools expect them; -n
# keeps the file's name and time out of the output, so a rebuild gives the same bytes.
find_program(GZIP gzip REQUIRED)
set(LEAFMERE_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
set(LEAFMERE_MANPAGE_GZ ${LEAFMERE_DOC_DIR}/leafmere.1.gz)
set(LEAFMERE_CHANGELOG_GZ ${LEAFMERE_DOC_DIR}/changelog.gz)
foreach(pair "data/leafmere.1|${LEAFMERE_MANPAGE_GZ}" "data/debian-changelog|${LEAFMERE_CHANGELOG_GZ}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LEAFMERE_DOC_DIR}
    COMMAND ${GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/${source} > ${output}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    VERBATIM)
endforeach()
add_custom_target(leafmere_docs ALL DEPENDS ${LEAFMERE_MANPAGE_GZ} ${LEAFMERE_CHANGELOG_GZ})

install(FILES ${LEAFMERE_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright ${LEAFMERE_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(${CMAKE_SOURCE_DIR}/cmake/Package.cmake)
