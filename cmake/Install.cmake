# What `cmake --install` puts beside the executable (installed to bin/ by CMakeLists.txt) so that
# desktops offer the reader for PDF files: the desktop entry, the icon in every size themes
# look for, and the AppStream metainfo that software centres read.
include(GNUInstallDirs)

set(LEAFMERE_APP_ID com.tovaro.app)

install(FILES ${CMAKE_SOURCE_DIR}/data/${LEAFMERE_APP_ID}.metainfo.xml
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
