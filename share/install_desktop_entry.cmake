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

# Made in the build tree in a folder of its own for each destination, so that installs into
# two places at once stay apart, then installed as every other file is (file(INSTALL) puts
# DESTDIR, as CPack sets it, in front of the destination).
string(SHA1 unique "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(staging "${QUOR_STAGING}/desktop-entry-${unique}")
configure_file("${QUOR_DESKTOP_TEMPLATE}" "${staging}/quor.desktop" @ONLY)
file(INSTALL "${staging}/quor.desktop" DESTINATION "${datadir}/applications")
file(REMOVE_RECURSE "${staging}")
