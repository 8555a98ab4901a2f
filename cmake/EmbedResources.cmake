# Builds the generator, then turns every file under ui/ into a Brotli-compressed entry of
# a table keyed by its absolute path in the interface ("/index.html", "/vendor/pdfjs/...").
add_executable(embed-resources host/tools/embed-resources.cpp)
target_link_libraries(embed-resources PRIVATE PkgConfig::BROTLI)

file(GLOB_RECURSE LEAFMERE_UI_FILES CONFIGURE_DEPENDS LIST_DIRECTORIES false ${CMAKE_SOURCE_DIR}/ui/*)
set(LEAFMERE_RESOURCE_LIST ${CMAKE_BINARY_DIR}/ui-files.txt)
string(REPLACE ";" "\n" _ui_lines "${LEAFMERE_UI_FILES}")
file(WRITE ${LEAFMERE_RESOURCE_LIST}.in "${_ui_lines}\n")
configure_file(${LEAFMERE_RESOURCE_LIST}.in ${LEAFMERE_RESOURCE_LIST} COPYONLY)

set(LEAFMERE_RESOURCES_CPP ${CMAKE_BINARY_DIR}/generated/embedded_resources.cpp)
add_custom_command(
  OUTPUT ${LEAFMERE_RESOURCES_CPP}
  COMMAND embed-resources ${CMAKE_SOURCE_DIR}/ui ${LEAFMERE_RESOURCE_LIST} ${LEAFMERE_RESOURCES_CPP}
  DEPENDS embed-resources ${LEAFMERE_UI_FILES} ${LEAFMERE_RESOURCE_LIST}
  COMMENT "Embedding the interface files"
  VERBATIM)

add_library(leafmere_resources STATIC ${LEAFMERE_RESOURCES_CPP} ${CMAKE_SOURCE_DIR}/host/resources/resource_table.cpp)
target_include_directories(leafmere_resources PUBLIC ${CMAKE_SOURCE_DIR}/host)
target_link_libraries(leafmere_resources PUBLIC PkgConfig::BROTLI)
