/*
 * Turns UTF-8 text into code page 437 codes and back, one character for one code. Decoding walks
 * the line by the byte length of each character and stops with an InputError at the first one that
 * is malformed or has no code, so no partial result gets out. Encoding appends the UTF-8 of each
 * code in turn.
 */
#include "cp437_text.h"

#include <cstdio>

#include "cp437.h"
#include "input_error.h"

namespace quor::inf {

namespace {

// Characters that show nothing of their own: controls, marks that join the one before, spaces,
// joiners, direction marks, the byte order mark.
bool shows_nothing(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0xA0) || (c >= 0x300 && c <= 0x36F) || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
         (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF ||
         (c >= 0xFFF0 && c <= 0xFFFF) || (c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

std::string shown_character(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  if (shows_nothing(c)) return code;
  std::string text;
  append_utf8(text, c);
  return text + " (" + code + ")";
}

std::vector<std::uint8_t> decode_cp437_line(std::string_view text, const std::string& file,
                                            int line, int first_column) {
  std::vector<std::uint8_t> codes;
  std::size_t at = 0;
  while (at < text.size()) {
    // Each character before this one gave exactly one code, so the column counts characters, not
    // bytes: in "é€" the second character starts at byte 2 and is reported at column 2.
    const int column = first_column + static_cast<int>(codes.size());
    const auto c = next_utf8(text, at);
    if (!c) throw InputError(file, line, column, "not UTF-8 text");
    const auto code = unicode_to_cp437(c->value);
    if (!code) {
      throw InputError(file, line, column, shown_character(c->value) + " is not in code page 437");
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
