# Builds the generator, then turns the interface's files into Brotli-compressed entries of a
# table keyed by their absolute path in the interface ("/index.html", "/vendor/pdfjs/...").
# Two tables: the reader's serves the three bundled script modules (cmake/BundleUi.cmake) in
# place of the ~90 source modules; the sources' table (every file under ui/ as it is) serves the
# test build's page driver, whose tests import single modules of the running page, and the host
# tests, which check it against ui/.
add_executable(embed-resources host/tools/embed-resources.cpp)
target_link_libraries(embed-resources PRIVATE PkgConfig::BROTLI)

include(cmake/BundleUi.cmake)

file(GLOB_RECURSE LEAFMERE_UI_FILES CONFIGURE_DEPENDS LIST_DIRECTORIES false ${CMAKE_SOURCE_DIR}/ui/*)
# The interface's own script modules (not PDF.js's): the bundles replace them in the reader.
set(LEAFMERE_UI_SERVED ${LEAFMERE_UI_FILES})
list(REMOVE_ITEM LEAFMERE_UI_SERVED ${LEAFMERE_UI_MODULES})
list(APPEND LEAFMERE_UI_SERVED ${LEAFMERE_UI_BUNDLES})

# leafmere_embed(<library> <list name> <files> <extra roots>)
function(leafmere_embed library list_name files roots)
  set(list_file ${CMAKE_BINARY_DIR}/${list_name}.txt)
  string(REPLACE ";" "\n" lines "${files}")
  file(WRITE ${list_file}.in "${lines}\n")
  configure_file(${list_file}.in ${list_file} COPYONLY)
  set(cpp ${CMAKE_BINARY_DIR}/generated/${library}.cpp)
  add_custom_command(
    OUTPUT ${cpp}
    COMMAND embed-resources ${CMAKE_SOURCE_DIR}/ui ${list_file} ${cpp} ${roots}
    DEPENDS embed-resources ${files} ${list_file}
    COMMENT "Embedding the interface files (${library})"
    VERBATIM)
  add_library(${library} STATIC ${cpp} ${CMAKE_SOURCE_DIR}/host/resources/resource_table.cpp)
  target_include_directories(${library} PUBLIC ${CMAKE_SOURCE_DIR}/host)
  target_link_libraries(${library} PUBLIC PkgConfig::BROTLI)
endfunction()

leafmere_embed(leafmere_resources ui-files "${LEAFMERE_UI_SERVED}" "${LEAFMERE_UI_BUNDLE_DIR}")
leafmere_embed(leafmere_resources_sources ui-source-files "${LEAFMERE_UI_FILES}" "")
