#pragma once
// Text from a user's file or command line made safe to show in a one-line message: control
// characters are written as escapes (\x1b, \r, \n) and malformed UTF-8 as U+FFFD, so that no
// byte of the input can move the cursor, recolour the terminal or break the line.

#include <string>
#include <string_view>

namespace quor {

// Leaves well-formed printable UTF-8 (and backslashes) as it is, so applying it twice changes
// nothing.
std::string printable(std::string_view text);

}  // namespace quor
