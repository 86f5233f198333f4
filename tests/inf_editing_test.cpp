// What the studio's editors ask of the library while one types: a crawl line's cells and the
// message's characters counted as the build counts them, and a glyph painted into a font's text
// without touching any other line of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_font.h"
#include "crawl_text.h"
#include "inf_tool.h"
#include "input_error.h"
#include "message_text.h"
#include "text_art_font.h"

namespace quor::test {
namespace {

// What the build says of a line: the cells its record holds, or the count its refusal names.
int cells_the_build_counts(const std::string& line) {
  try {
    return inf::parse_crawl_text(line + "\n", "crawl.txt", inf::Align::left).front()[0];
  } catch (const inf::InputError& error) {
    const std::string what = error.what();
    const std::string before = "line is ";
    const std::size_t at = what.find(before);
    EXPECT_NE(at, std::string::npos) << what;
    return std::stoi(what.substr(at + before.size()));
  }
}

TEST(InfEditing, ALinesCellsAreTheBuildsAlsoPastTheLimit) {
  for (const std::string& line : std::initializer_list<std::string>{
           "", "abc", "abc   ", "a\tb", "\t\t", "abcdefgh\tz", "\u00e9t\u00e9 \u263a",
           std::string(40, 'x'), std::string(41, 'x'), "\t\t\t\t\tx",
           std::string(39, 'x') + "\tx"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(inf::crawl_line_cells(line, "crawl.txt", 1), cells_the_build_counts(line));
  }
  EXPECT_THROW(inf::crawl_line_cells("caf\u20ac", "crawl.txt", 1), inf::InputError);
}

TEST(InfEditing, TheMessagesCharactersAreTheBuildsAlsoPastTheLimit) {
  struct Case {
    std::string text;
    std::size_t length;
  };
  const std::string line_of_100(100, 'm');
  for (const Case& c : std::initializer_list<Case>{
           {"", 0},
           {"one line\n", 8},
           {"two\nlines\n", 9},
           {"\u00e9\u263a\r\nx", 4},
           {line_of_100 + "\n" + line_of_100 + "\n" + line_of_100 + "\n", 302},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(inf::message_length(c.text, "message.txt"), c.length);
    if (c.length <= inf::message_capacity) {
      EXPECT_EQ(inf::parse_message_file(c.text, "message.txt").size(), c.length);
    } else {
      EXPECT_THROW(inf::parse_message_file(c.text, "message.txt"), inf::InputError);
    }
  }
}

// A glyph as eight rows of '#' and '.'.
Tchar drawn(const std::string& rows) {
  Tchar glyph{};
  for (int r = 1; r <= 8; ++r) {
    for (int m = 1; m <= 8; ++m) glyph[m][r] = rows[(r - 1) * 8 + (m - 1)] == '#' ? 1 : 0;
  }
  return glyph;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

TEST(InfEditing, APaintedGlyphChangesItsRowsAndNothingElse) {
  const std::string font = read_file_text(content_file("font.txt"));
  const Tfont before = inf::parse_text_art_font(font, "font.txt", nullptr);
  const Tchar box = drawn(
      "########"
      "#......#"
      "#.####.#"
      "#.#..#.#"
      "#.#..#.#"
      "#.####.#"
      "#......#"
      "########");
  // A code the font draws, and the blank ones: 32 has no block in it.
  for (const int code : {65, 1, 254, 32}) {
    SCOPED_TRACE(code);
    const std::string painted = inf::with_glyph(font, code, box, "font.txt", nullptr);
    const Tfont after = inf::parse_text_art_font(painted, "font.txt", nullptr);
    for (int other = 0; other <= 255; ++other) {
      EXPECT_EQ(after[other] == box, other == code || before[other] == box) << other;
      if (other != code) {
        EXPECT_EQ(after[other], before[other]) << other;
      }
    }
    // A drawn glyph keeps its place, only its rows redrawn; a blank one gets a block of its own
    // after the rest.
    if (before[code] != Tchar{}) {
      const std::vector<std::string> was = lines_of(font);
      const std::vector<std::string> now = lines_of(painted);
      ASSERT_EQ(now.size(), was.size());
      const std::string header = "glyph " + std::to_string(code) + " ";
      std::size_t block = 0;
      while (block < was.size() && !was[block].starts_with(header)) ++block;
      for (std::size_t n = 0; n < was.size(); ++n) {
        if (n <= block || n > block + 8) {
          EXPECT_EQ(now[n], was[n]) << "line " << n + 1;
        }
      }
    } else {
      EXPECT_EQ(painted.substr(0, font.size()), font);
    }
  }
}

TEST(InfEditing, PaintingIntoABrokenFontSaysWhatTheBuildSays) {
  const std::string broken = "glyph 65 A\n########\n";
  try {
    inf::with_glyph(broken, 66, Tchar{}, "mine.txt", nullptr);
    FAIL() << "painted into a broken font";
  } catch (const inf::InputError& error) {
    EXPECT_STREQ(error.what(), "mine.txt:3:1: glyph 65 needs 8 rows");
  }
}

TEST(InfEditing, APaintedGlyphInAFontBasedOnTheBuiltInOneChangesOnlyThatGlyph) {
  const Tfont& builtin = inf::builtin_font();
  const Tchar blank{};
  const std::string painted =
      inf::with_glyph("based on built-in\n", 65, blank, "font.txt", &builtin);
  const Tfont after = inf::parse_text_art_font(painted, "font.txt", &builtin);
  for (int code = 0; code <= 255; ++code) {
    EXPECT_EQ(after[code], code == 65 ? blank : builtin[code]) << code;
  }
  // Painted again, the block it gained is redrawn in place rather than added twice.
  const std::string again = inf::with_glyph(painted, 65, builtin[65], "font.txt", &builtin);
  EXPECT_EQ(inf::parse_text_art_font(again, "font.txt", &builtin), builtin);
}

}  // namespace
}  // namespace quor::test
