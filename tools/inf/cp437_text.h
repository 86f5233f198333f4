#pragma once
// UTF-8 text to code page 437 codes and back, with the place of a character that has no code.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quor::inf {

// One line of UTF-8 as codes; a character outside code page 437 or a malformed byte throws an
// InputError naming file, line and column (counted in characters from first_column, the column
// of the text's first character).
std::vector<std::uint8_t> decode_cp437_line(std::string_view text, const std::string& file,
                                            int line, int first_column = 1);

// A character as a message names it: "€ (U+20AC)", or only "U+200B" where it shows nothing.
std::string shown_character(char32_t c);

std::string encode_cp437(const std::uint8_t* codes, std::size_t count);

}  // namespace quor::inf
