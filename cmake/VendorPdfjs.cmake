# Copies PDF.js's broad-compatibility (legacy) build and its data folders from the npm
# package into ui/vendor/pdfjs/. The copy is git-ignored; npm ci brings the package.
set(PDFJS_PACKAGE ${CMAKE_SOURCE_DIR}/node_modules/pdfjs-dist)
set(PDFJS_VENDOR ${CMAKE_SOURCE_DIR}/ui/vendor/pdfjs)
if(NOT EXISTS ${PDFJS_PACKAGE}/legacy/build/pdf.min.mjs)
  message(FATAL_ERROR "pdfjs-dist is missing: run 'npm ci' in ${CMAKE_SOURCE_DIR} (./run.sh and ./test.sh do it)")
endif()
# The minified files: the same code, about half the bytes to load and compile at every start.
file(COPY ${PDFJS_PACKAGE}/legacy/build/pdf.min.mjs ${PDFJS_PACKAGE}/legacy/build/pdf.worker.min.mjs
  DESTINATION ${PDFJS_VENDOR})
# Copies from before the switch to the minified files would still be embedded.
file(REMOVE ${PDFJS_VENDOR}/pdf.mjs ${PDFJS_VENDOR}/pdf.worker.mjs)
foreach(dir cmaps standard_fonts wasm iccs)
  file(COPY ${PDFJS_PACKAGE}/${dir} DESTINATION ${PDFJS_VENDOR})
endforeach()
# Re-run the copy when the package changes (npm ci rewrites its package.json).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PDFJS_PACKAGE}/package.json)
