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
// The font's text with glyph code drawn as glyph: its block's rows redrawn where the text has one,
// else a block added at the end; every other line stays as it is. A text that does not parse
// throws as the parse does.
std::string with_glyph(std::string_view text, int code, const Tchar& glyph,
                       const std::string& file);
// Every glyph with ink, in code order; ink is any non-zero byte.
std::string write_text_art_font(const Tfont& font);

}  // namespace quor::inf
