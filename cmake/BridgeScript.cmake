# Compiles the page-side half of the bridge (host/shell/bridge.js) into the shell as one
# string constant, so the executable carries it like the rest of the interface.
set(LEAFMERE_BRIDGE_JS ${CMAKE_SOURCE_DIR}/host/shell/bridge.js)
set(LEAFMERE_BRIDGE_SCRIPT_CPP ${CMAKE_BINARY_DIR}/generated/bridge_script.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LEAFMERE_BRIDGE_JS})
file(READ ${LEAFMERE_BRIDGE_JS} LEAFMERE_BRIDGE_SOURCE)
configure_file(${CMAKE_SOURCE_DIR}/cmake/bridge_script.cpp.in ${LEAFMERE_BRIDGE_SCRIPT_CPP} @ONLY)
