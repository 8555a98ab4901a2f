# Runs inside `cmake --install` (see Install.cmake): writes the desktop entry with Exec and
# TryExec pointing at the installed executable, records it in the install manifest, and, for a
# direct installation (no DESTDIR staging), refreshes the desktop and icon caches of the prefix
# so file managers offer the reader for PDF files at once.

function(leafmere_install_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# A path as one argument of an Exec line: quoted when it holds anything beyond the plain
# characters, with the characters that quoting reserves escaped; the entry's own string
# escaping then doubles every backslash, and a field code's "%" is doubled.
function(leafmere_exec_argument out path)
  if(path MATCHES "^[A-Za-z0-9/._+-]+$")
    set(${out} "${path}" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${path}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(${out} "\"${quoted}\"" PARENT_SCOPE)
endfunction()

leafmere_install_path(bindir "${LEAFMERE_BINDIR}")
leafmere_install_path(datadir "${LEAFMERE_DATADIR}")
set(executable "${bindir}/leafmere")
leafmere_exec_argument(exec_path "${executable}")

file(READ "${LEAFMERE_DESKTOP_SOURCE}" entry)
string(REPLACE "\nExec=leafmere " "\nExec=${exec_path} " entry "${entry}")
# TryExec is a plain string, not a command line: no quoting, only the string escapes.
string(REPLACE "\\" "\\\\" try_exec "${executable}")
string(REPLACE "\nTryExec=leafmere\n" "\nTryExec=${try_exec}\n" entry "${entry}")

set(applications "$ENV{DESTDIR}${datadir}/applications")
set(target "${applications}/${LEAFMERE_DESKTOP_NAME}")
message(STATUS "Installing: ${target}")
file(MAKE_DIRECTORY "${applications}")
file(WRITE "${target}" "${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")

if("$ENV{DESTDIR}" STREQUAL "")
  find_program(UPDATE_DESKTOP_DATABASE update-desktop-database)
  if(UPDATE_DESKTOP_DATABASE)
    execute_process(COMMAND "${UPDATE_DESKTOP_DATABASE}" -q "${applications}")
  endif()
  find_program(GTK_UPDATE_ICON_CACHE gtk-update-icon-cache)
  if(GTK_UPDATE_ICON_CACHE)
    execute_process(COMMAND "${GTK_UPDATE_ICON_CACHE}" -q -t -f "${datadir}/icons/hicolor")
  endif()
endif()
