#pragma once
// The project's own font format, readable and editable in any editor:
//
//   glyph 65 A
//   ..###...
//   .##.##..
//   ...        (eight rows of eight cells: '#' ink, '.' background)
//
// "glyph" takes the code in decimal or as 0xHH and, optionally, the character itself, which must
// be that code's character of code page 437. Codes without a block are blank, unless a line
// "based on built-in" between the blocks starts the font from the built-in one: then the blocks
// replace only the glyphs they draw. Lines starting with ';' and blank lines between blocks are
// comments.

#include <string>
#include <string_view>

#include "core/demo_types.h"

namespace quor::inf {

// builtin is the font "based on built-in" starts from; without one, that line is a mistake.
Tfont parse_text_art_font(std::string_view text, const std::string& file, const Tfont* builtin);
// The shorter of two texts that read back as font (ink is any non-zero byte): "based on
// built-in" and the glyphs that differ from builtin, or every glyph with ink; in code order.
std::string write_text_art_font(const Tfont& font, const Tfont& builtin);
// The font's text with glyph code drawn as glyph: its block's rows redrawn where the text has one,
// else a block added at the end; every other line stays as it is. A text that does not parse
// throws as the parse does (builtin as for the parse).
std::string with_glyph(std::string_view text, int code, const Tchar& glyph, const std::string& file,
                       const Tfont* builtin);

}  // namespace quor::inf
