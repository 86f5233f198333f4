#pragma once
// Source text as lines, the same on every platform and in the browser.

#include <string>
#include <vector>

namespace quor::inf {

// Without a leading UTF-8 byte order mark.
std::string without_byte_order_mark(std::string text);
// Lines without their line breaks ("\n" or "\r\n"); a final line break ends the last line.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace quor::inf
