# The web-process byte extension (host/webext/): a module WebKit loads into the page's process,
# where it reads documents straight into the page's memory once the host has said yes. Built
# into <build>/lib/leafmere/ beside the executable and installed into <prefix>/lib/leafmere/:
# the two folders the host looks in, relative to its own executable. WebKit loads every module
# in that folder, so nothing else goes there.
pkg_check_modules(WEBKIT_EXTENSION REQUIRED IMPORTED_TARGET webkit2gtk-web-extension-4.1)

add_library(leafmere_bytes MODULE
  ${CMAKE_SOURCE_DIR}/host/webext/extension_main.cpp
  ${CMAKE_SOURCE_DIR}/host/webext/page_binding.cpp
  ${CMAKE_SOURCE_DIR}/host/webext/host_request.cpp
  ${CMAKE_SOURCE_DIR}/host/webext/message_guard.cpp
  ${CMAKE_SOURCE_DIR}/host/webext/heap_release.cpp
  # The reading half of read_pdf_chunk and what it stands on; the deciding half stays in the host.
  ${CMAKE_SOURCE_DIR}/host/commands/chunk_read.cpp
  ${CMAKE_SOURCE_DIR}/host/commands/posix_file.cpp
  ${CMAKE_SOURCE_DIR}/host/util/os_error.cpp)
target_include_directories(leafmere_bytes PRIVATE ${CMAKE_SOURCE_DIR}/host)
target_link_libraries(leafmere_bytes PRIVATE PkgConfig::WEBKIT_EXTENSION PkgConfig::GLIB)
set_target_properties(leafmere_bytes PROPERTIES
  OUTPUT_NAME leafmere-bytes
  PREFIX lib
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/leafmere)
add_dependencies(leafmere leafmere_bytes)
install(TARGETS leafmere_bytes LIBRARY DESTINATION lib/leafmere)
