# The Debian package: `cmake --build build --target package` stages what `cmake --install`
# installs under /usr and writes leafmere_<version>_<arch>.deb into the build folder.
#
# CPack stages with DESTDIR set, so InstallDesktopEntry.cmake leaves the caches alone and the
# package carries no cache files; on the installed system dpkg's triggers (desktop-file-utils
# for /usr/share/applications, hicolor-icon-theme for the icons) refresh them on installation
# and removal, so the package needs no maintainer scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME leafmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build is RelWithDebInfo by default; the package carries the binaries without their
# debugging sections.
set(CPACK_STRIP_FILES ON)

set(LEAFMERE_PACKAGE_MAINTAINER "The Leafmere developers <packages@leafmere.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LEAFMERE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Depends comes from the libraries the executable and the extension link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The interface's Devanagari, Bengali, Nastaliq and Han texts need these faces; the reader
# works without them, with those languages shown as empty boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-wqy-microhei")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calm full-screen PDF reader, a page or two facing pages at a time")
# CPack puts the summary above this and indents it as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Leafmere shows a PDF document one page, or two facing pages, at a time, fitted
to the window, and turns pages with a slide or a page-curl animation. It
recognises scanned books whose every page already holds two book pages, stands
the page on its side for reading on a laptop held upright, and magnifies the
top, middle or bottom band of a page.

It remembers the last-read page, zoom and bookmarks of every document, lists
recent documents with thumbnails on its start screen, goes full screen when a
document opens and moves between two displays. Its interface speaks English,
Chinese, Spanish, French, Portuguese, Russian, Arabic, Hindi, Bengali and Urdu.")

set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageWithoutLdconfig.cmake)

include(CPack)
