#include "cp437_text.h"

#include <cstdio>

#include "cp437.h"
#include "input_error.h"

namespace quor::inf {

std::vector<std::uint8_t> decode_cp437_line(std::string_view text, const std::string& file,
                                            int line, int first_column) {
  std::vector<std::uint8_t> codes;
  std::size_t at = 0;
  while (at < text.size()) {
    const int column = first_column + static_cast<int>(codes.size());
    const auto c = next_utf8(text, at);
    if (!c) throw InputError(file, line, column, "not UTF-8 text");
    const auto code = unicode_to_cp437(c->value);
    if (!code) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c->value));
      throw InputError(file, line, column,
                       std::string("character ") + name + " is not in code page 437");
    }
    codes.push_back(*code);
    at += c->length;
  }
  return codes;
}

std::string encode_cp437(const std::uint8_t* codes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) append_utf8(text, cp437_to_unicode(codes[i]));
  return text;
}

}  // namespace quor::inf
