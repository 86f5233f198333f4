/*
 * Reads a font written as rows of '#' and '.' into a Tfont, writes one back as text, and redraws a
 * single glyph inside existing text. Reading goes line by line through Lines: a header gives the
 * code, and the next eight lines are its cells. Redrawing first runs the full parse, so that its
 * own walk over the text can leave out the checks. Both ways of producing text build new blocks
 * with one helper, so they look alike. Cells are indexed column first, then row, both from 1.
 */
#include "text_art_font.h"

#include <array>
#include <charconv>

#include "cp437.h"
#include "cp437_text.h"
#include "input_error.h"
#include "text_lines.h"

namespace quor::inf {

namespace {

constexpr char ink = '#';
constexpr char background = '.';
constexpr Byte ink_byte = 1;

constexpr std::string_view based_on_builtin = "based on built-in";

// The blank test comes first because line[0] may not be read on an empty line. A ';' counts only
// in the first column; an indented one goes on to parse_header, which throws.
bool is_comment_or_blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos || line[0] == ';';
}

int parse_code(const std::string& word, const std::string& file, int line, int column) {
  int code = -1;
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  const char* first = word.data() + (hex ? 2 : 0);
  const char* last = word.data() + word.size();
  // from_chars stops at the first character it can't use, so end != last catches "65x". A bare
  // "0x" is too short to count as hex and fails here too, as the decimal "0" leaves the 'x' over.
  const auto [end, error] = std::from_chars(first, last, code, hex ? 16 : 10);
  if (error != std::errc() || end != last || code < 0 || code > 255) {
    throw InputError(file, line, column, "\"" + word + "\" is not a character code 0..255");
  }
  return code;
}

// "glyph CODE [CHARACTER]"; returns the code.
int parse_header(std::string_view text, const std::string& file, int line) {
  constexpr std::string_view keyword = "glyph ";
  if (!text.starts_with(keyword)) {
    throw InputError(file, line, 1, "expected \"glyph CODE\" to start a glyph");
  }
  std::size_t at = text.find_first_not_of(' ', keyword.size());
  if (at == std::string_view::npos) throw InputError(file, line, 7, "the glyph's code is missing");
  // In "glyph 65 A" the code starts at index 6 and ends at 8, and the character is at 9, reported
  // as column 10. Without a space after the code, find gives npos and min cuts it to the line's
  // end.
  const std::size_t end = std::min(text.find(' ', at), text.size());
  const int code =
      parse_code(std::string(text.substr(at, end - at)), file, line, static_cast<int>(at) + 1);
  const std::size_t shown = text.find_first_not_of(' ', end);
  if (shown != std::string_view::npos) {
    const std::vector<Byte> codes = decode_cp437_line(text.substr(shown), file, line);
    const int column = static_cast<int>(shown) + 1;
    if (codes.size() != 1) throw InputError(file, line, column, "expected one character");
    if (codes[0] != code) {
      throw InputError(
          file, line, column,
          "this character has code " + std::to_string(codes[0]) + ", not " + std::to_string(code));
    }
  }
  return code;
}

bool says_based_on_builtin(std::string_view header) {
  return header.substr(0, header.find_last_not_of(" \t") + 1) == based_on_builtin;
}

// "glyph CODE CHARACTER" and the glyph's eight rows, each with its line break.
std::string glyph_block(int code, const Tchar& glyph) {
  std::string text = "glyph " + std::to_string(code);
  // Codes 32 and 255 are the space and the no-break space, which would be invisible in the header;
  // parse_header would skip the space anyway.
  if (code != 32 && code != 255) {
    text += ' ';
    append_utf8(text, cp437_to_unicode(static_cast<Byte>(code)));
  }
  text += '\n';
  for (int r = 1; r <= 8; ++r) {
    for (int m = 1; m <= 8; ++m) text += glyph[m][r] != 0 ? ink : background;
    text += '\n';
  }
  return text;
}

}  // namespace

Tfont parse_text_art_font(std::string_view text, const std::string& file, const Tfont* builtin) {
  Tfont font{};
  // The line of each code's header, or 0 while it is not drawn; line numbers start at 1, so 0 is
  // free.
  std::array<int, 256> defined_on{};
  int based_on = 0;
  Lines lines(text);
  std::string_view header;
  while (lines.next(header)) {
    if (is_comment_or_blank(header)) continue;
    const int header_line = lines.number();
    if (says_based_on_builtin(header)) {
      if (!builtin) {
        throw InputError(file, header_line, 1, "the built-in font cannot be based on itself");
      }
      if (based_on != 0) {
        throw InputError(
            file, header_line, 1,
            "\"based on built-in\" was already said on line " + std::to_string(based_on));
      }
      based_on = header_line;
      // The glyphs drawn so far stay; the others come from the built-in font.
      for (int code = 0; code <= 255; ++code) {
        if (defined_on[code] == 0) font[code] = (*builtin)[code];
      }
      continue;
    }
    const int code = parse_header(header, file, header_line);
    if (defined_on[code] != 0) {
      throw InputError(file, header_line, 1,
                       "glyph " + std::to_string(code) + " was already drawn on line " +
                           std::to_string(defined_on[code]));
    }
    defined_on[code] = header_line;
    for (int r = 1; r <= 8; ++r) {
      // Counted from the header, since number() doesn't advance when the text ends early and the
      // error should name the missing row.
      const int line = header_line + r;
      std::string_view row;
      if (!lines.next(row)) {
        throw InputError(file, line, 1, "glyph " + std::to_string(code) + " needs 8 rows");
      }
      // Rows are taken as they come, so a comment or blank line inside a glyph is an error. The
      // length is tested before the cell is read: "..###" fails at column 6.
      for (int m = 1; m <= 8; ++m) {
        const std::size_t i = static_cast<std::size_t>(m - 1);
        if (i >= row.size()) throw InputError(file, line, m, "a row needs 8 cells of '#' or '.'");
        if (row[i] != ink && row[i] != background) {
          throw InputError(file, line, m, "a cell is '#' (ink) or '.' (background)");
        }
        font[code][m][r] = row[i] == ink ? ink_byte : 0;
      }
      // The row has at least eight characters by now, as find_first_not_of starts behind them.
      // Blanks after the cells are allowed.
      if (row.find_first_not_of(" \t", 8) != std::string_view::npos) {
        throw InputError(file, line, 9, "a row has 8 cells");
      }
    }
  }
  return font;
}

// code must be 0..255, or the block added at the end would not parse again.
std::string with_glyph(std::string_view text, int code, const Tchar& glyph, const std::string& file,
                       const Tfont* builtin) {
  // Called only for its errors: afterwards each header is known to have eight rows of at least
  // eight cells, so the loop below neither checks next() nor the row's length.
  parse_text_art_font(text, file, builtin);
  std::string out(text);
  Lines lines(text);
  std::string_view header;
  while (lines.next(header)) {
    if (is_comment_or_blank(header) || says_based_on_builtin(header)) continue;
    const bool drawn_here = parse_header(header, file, lines.number()) == code;
    for (int r = 1; r <= 8; ++r) {
      std::string_view row;
      lines.next(row);
      if (!drawn_here) continue;
      // Lines hands out views into text, so the pointer difference is the row's offset. It holds
      // in out as well, because cells are overwritten one for one and nothing moves; line breaks
      // and trailing blanks stay.
      const std::size_t at = static_cast<std::size_t>(row.data() - text.data());
      for (int m = 1; m <= 8; ++m) out[at + m - 1] = glyph[m][r] != 0 ? ink : background;
    }
    // The parse refuses a second block for the same code, so there is no other to redraw.
    if (drawn_here) return out;
  }
  // Leaves one blank line before the new block: a text without a final line break needs one to end
  // its last line and another for the gap.
  if (!out.empty()) out += out.back() == '\n' ? "\n" : "\n\n";
  return out + glyph_block(code, glyph);
}

namespace {

// Turns any non-zero byte into ink_byte and clears the cells outside 1..8, so that whole glyphs
// can be compared with != by their ink.
Tchar inked(const Tchar& glyph) {
  Tchar cells{};
  for (int m = 1; m <= 8; ++m) {
    for (int r = 1; r <= 8; ++r) cells[m][r] = glyph[m][r] != 0 ? ink_byte : 0;
  }
  return cells;
}

void append_glyph(std::string& text, int code, const Tchar& glyph) {
  text += "\n" + glyph_block(code, glyph);
}

}  // namespace

std::string write_text_art_font(const Tfont& font, const Tfont& builtin) {
  const std::string format =
      "\"glyph CODE CHARACTER\", then eight rows of eight cells, '#' ink, '.' background.\n";
  std::string changes = "; 8x8 font: the built-in one but for the glyphs below, each " + format +
                        std::string(based_on_builtin) + "\n";
  std::string whole = "; 8x8 font: " + format + "; Codes without a glyph are blank.\n";
  for (int code = 0; code <= 255; ++code) {
    const Tchar glyph = inked(font[code]);
    // The two tests differ for a blank glyph: where the built-in one has ink, it must be written
    // as eight rows of dots to replace it, while the whole font can leave it out because parsing
    // starts from blank glyphs.
    if (glyph != builtin[code]) append_glyph(changes, code, glyph);
    if (glyph != Tchar{}) append_glyph(whole, code, glyph);
  }
  return changes.size() <= whole.size() ? changes : whole;
}

}  // namespace quor::inf
