/*
 * Rebuilds a string one decoded character at a time, copying printable ones and replacing the
 * rest.
 */
#include "resources/printable_text.h"

#include <cstdio>
#include <optional>

#include "resources/utf8.h"

namespace quor {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

std::string escaped(char32_t c) {
  switch (c) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      break;
  }
  char text[16];
  std::snprintf(text, sizeof text, c < 0x80 ? "\\x%02x" : "\\u%04x", static_cast<unsigned>(c));
  return text;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::optional<Utf8Char> decoded = next_utf8(text, at);
    if (!decoded) {
      shown += replacement;
      // Skips one byte only, so that a good character after a broken sequence survives: E2 82 41
      // gives two replacement marks, then A.
      ++at;
      continue;
    }
    const auto [c, length] = *decoded;
    // C0 controls, DEL and the C1 controls, which some terminals act on too.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      shown += escaped(c);
    } else {
      shown.append(text.substr(at, length));
    }
    at += length;
  }
  return shown;
}

}  // namespace quor
