# Writes the definition of quor::version (src/core/version.h): the project's version and, in a
# build from a git checkout of the project, the commit as `git describe --always --dirty` names
# it. Run when the build is configured and at every build; the file is rewritten only when its
# text changes, so that the same commit compiles nothing again and a new one this file alone.
# cmake -DSOURCE_DIR=DIR -DVERSION=X.Y.Z -DGIT=PROGRAM -DOUTPUT=FILE -P version_source.cmake
set(text "${VERSION}")
if(GIT)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  RESULT_VARIABLE failed)
  file(REAL_PATH "${SOURCE_DIR}" source)
  # Sources unpacked inside another checkout are not a build from git.
  if(NOT failed AND top STREQUAL source)
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" describe --always --dirty
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE failed)
    if(NOT failed)
      string(APPEND text " (git ${commit})")
    endif()
  endif()
endif()
# A tag's name may hold a quotation mark.
string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" text "${text}")
file(CONFIGURE OUTPUT "${OUTPUT}" @ONLY CONTENT [[
// Made by cmake/version_source.cmake at the build.
#include "core/version.h"

namespace quor {

const char version[] = "@text@";

}  // namespace quor
]])
