# Bundles the interface's script modules into the three it is served as (tools/bundle-ui.mjs,
# esbuild from node_modules): app.js, i18n.js and lang-request.js in LEAFMERE_UI_BUNDLE_DIR.
find_program(LEAFMERE_NODE node REQUIRED)
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/node_modules/esbuild/package.json)
  message(FATAL_ERROR "esbuild is missing: run 'npm ci' in ${CMAKE_SOURCE_DIR} (./run.sh and ./test.sh do it)")
endif()
set(LEAFMERE_UI_BUNDLE_DIR ${CMAKE_BINARY_DIR}/ui-bundle)
file(GLOB_RECURSE LEAFMERE_UI_MODULES CONFIGURE_DEPENDS LIST_DIRECTORIES false ${CMAKE_SOURCE_DIR}/ui/*.js)
list(FILTER LEAFMERE_UI_MODULES EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/ui/vendor/")
set(LEAFMERE_UI_BUNDLES
  ${LEAFMERE_UI_BUNDLE_DIR}/app.js ${LEAFMERE_UI_BUNDLE_DIR}/i18n.js ${LEAFMERE_UI_BUNDLE_DIR}/lang-request.js)
add_custom_command(
  OUTPUT ${LEAFMERE_UI_BUNDLES}
  COMMAND ${LEAFMERE_NODE} ${CMAKE_SOURCE_DIR}/tools/bundle-ui.mjs ${LEAFMERE_UI_BUNDLE_DIR}
  DEPENDS ${LEAFMERE_UI_MODULES} ${CMAKE_SOURCE_DIR}/tools/bundle-ui.mjs ${CMAKE_SOURCE_DIR}/node_modules/esbuild/package.json
  COMMENT "Bundling the interface's script modules"
  VERBATIM)
