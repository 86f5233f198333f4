# Writes a C++ source that holds a file's bytes as std::string_view NAME in namespace quor::inf,
# so that the library carries a source of content/ without reading it at run time.
# cmake -DINPUT=FILE -DNAME=IDENTIFIER -DOUTPUT=FILE -P embedded_text.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(CONFIGURE OUTPUT "${OUTPUT}" @ONLY CONTENT [[
// Made by cmake/embedded_text.cmake from @INPUT@ at the build.
#include <string_view>

namespace quor::inf {

namespace {
constexpr char bytes[] = {@bytes@ 0};
}  // namespace

extern const std::string_view @NAME@(bytes, sizeof bytes - 1);

}  // namespace quor::inf
]])
