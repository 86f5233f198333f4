# Writes the desktop entry when it is installed, because only then is the prefix known
# (cmake --install --prefix P). The entry plays the installed demo with the installed quor.
cmake_path(ABSOLUTE_PATH QUOR_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE bindir)
cmake_path(ABSOLUTE_PATH QUOR_DATADIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE datadir)

# A string value of the entry: its backslashes doubled.
function(desktop_string value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# One argument of the Exec key: quoted, \ " ` $ behind a backslash, % doubled, then written as
# a string value.
function(exec_argument value out)
  foreach(c "\\" "\"" "`" "$")
    string(REPLACE "${c}" "\\${c}" value "${value}")
  endforeach()
  string(REPLACE "%" "%%" value "${value}")
  desktop_string("\"${value}\"" value)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

exec_argument("${bindir}/quor" quor)
exec_argument("${datadir}/quor/Quor.inf" demo)
desktop_string("${datadir}/icons/hicolor/scalable/apps/quor.svg" icon)

set(entry "$ENV{DESTDIR}${datadir}/applications/quor.desktop")
message(STATUS "Installing: ${entry}")
file(READ "${QUOR_DESKTOP_TEMPLATE}" template)
string(CONFIGURE "${template}" text @ONLY)
file(WRITE "${entry}" "${text}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
