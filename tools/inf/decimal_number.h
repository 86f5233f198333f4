#pragma once
// A whole text as a floating-point number, in the grammar of std::from_chars: the same answer
// natively and in the browser, whose C++ library has no floating-point from_chars.

#include <optional>
#include <string_view>

namespace quor::inf {

// Nothing when the text is not a number as a whole or lies outside a double's range.
std::optional<double> parse_decimal(std::string_view text);

}  // namespace quor::inf
