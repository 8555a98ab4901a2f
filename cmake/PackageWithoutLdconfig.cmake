# Run by CPack after it wrote the Debian package (CPACK_POST_BUILD_SCRIPTS, see Package.cmake).
# With dependency detection on, CPack adds postinst and postrm scripts that call ldconfig for
# every shared object under /usr/lib/<folder>/. The one there is the web-process extension,
# which WebKit loads by its path and the dynamic linker never looks for, so the calls only cost
# time and make lintian warn; the package is packed again without them. Its files and md5sums
# stay as CPack wrote them.
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/repack")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${DPKG_DEB} --raw-extract "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  foreach(script postinst postrm)
    file(READ "${tree}/DEBIAN/${script}" text)
    # Only CPack's own script, which does nothing but call ldconfig, is dropped.
    string(REGEX REPLACE "[ \t\n]+" " " flat "${text}")
    if(flat MATCHES "^#!/bin/sh set -e if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then ldconfig fi $")
      file(REMOVE "${tree}/DEBIAN/${script}")
    endif()
  endforeach()
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zxz --build "${tree}" "${deb}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
