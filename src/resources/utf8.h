#pragma once
// Decoding UTF-8 one character at a time, strictly: overlong forms, surrogates and values past
// U+10FFFF are malformed, as are sequences cut short.

#include <cstddef>
#include <optional>
#include <string_view>

namespace quor {

// One decoded character of a UTF-8 string and the bytes it took.
struct Utf8Char {
  char32_t value;
  std::size_t length;
};
// Nothing for a malformed sequence at `at`.
std::optional<Utf8Char> next_utf8(std::string_view text, std::size_t at);

}  // namespace quor
