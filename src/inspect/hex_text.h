#pragma once
// Numbers as the registers' lists write them: upper-case hexadecimal digits, zero-padded.

#include <string>

namespace quor::inspect {

inline std::string hex_digits(unsigned value, int digits,
                              const char* letters = "0123456789ABCDEF") {
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) {
    text[static_cast<std::size_t>(i)] = letters[value & 0xF];
  }
  return text;
}

}  // namespace quor::inspect
