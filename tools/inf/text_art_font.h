#pragma once
// The project's own font format, readable and editable in any editor:
//
//   glyph 65 A
//   ..###...
//   .##.##..
//   ...        (eight rows of eight cells: '#' ink, '.' background)
//
// "glyph" takes the code in decimal or as 0xHH and, optionally, the character itself, which must
// be that code's character of code page 437. Codes without a block are blank. Lines starting
// with ';' and blank lines between blocks are comments.

#include <string>
#include <string_view>

#include "core/demo_types.h"

namespace quor::inf {

Tfont parse_text_art_font(std::string_view text, const std::string& file);
// Every glyph with ink, in code order; ink is any non-zero byte.
std::string write_text_art_font(const Tfont& font);

}  // namespace quor::inf
