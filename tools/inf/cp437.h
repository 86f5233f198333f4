#pragma once
// Code page 437, the DOS PC's character set: every code 0..255 has one Unicode character, so a
// text file can hold any code and survive a round trip.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "resources/utf8.h"

namespace quor::inf {

// The Unicode character shown for a code; codes 0..31 and 127 are their graphic symbols,
// code 0 is the symbol for null.
char32_t cp437_to_unicode(std::uint8_t code);
// The code of a Unicode character, or nothing when code page 437 has no such character.
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);

void append_utf8(std::string& out, char32_t c);

}  // namespace quor::inf
