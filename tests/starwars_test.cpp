#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/page.h"
#include "effects/starwars.h"
#include "planar_screen.h"
#include "resources/loadvar.h"
#include "resources/plane_index.h"
#include "resources/text_index.h"

namespace quor {
namespace {

// Glyph 'A' carries ink on its diagonal: column m at row m.
void diagonal_A() {
  for (int m = 1; m <= 8; ++m) font['A'][m][m] = 1;
}
void solid_glyph(int c) {
  for (int m = 1; m <= 8; ++m)
    for (int r = 1; r <= 8; ++r) font[c][m][r] = 1;
}
// Column m of glyph c holds the bits of c + m, so rows differ from glyph to glyph.
void patterned_font() {
  for (int c = 33; c <= 126; ++c)
    for (int m = 1; m <= 8; ++m)
      for (int r = 1; r <= 8; ++r) font[c][m][r] = ((c * 7 + m * 13) >> (r % 6)) & 1;
}

class Crawl : public ::testing::Test {
 protected:
  void SetUp() override {
    font = {};
    vy = 0;
    plane = std::make_unique<TEbene>();
    identity_plane(*plane);
    p1 = plane.get();
    text = nullptr;
  }
  void TearDown() override {
    p1 = nullptr;
    text = nullptr;
  }
  // Row k at height k, source column j at x = j.
  static void identity_plane(TEbene& e) {
    for (int row = 0; row <= 99; ++row) {
      e.zeile[row].ypos = static_cast<Word>(row);
      for (int j = 0; j <= 319; ++j) e.zeile[row].xposa[j] = static_cast<Word>(j);
    }
  }
  // Cells padded with spaces; the length byte as given.
  void set_text(const std::vector<std::string>& text_lines, Byte length_byte = 40) {
    nodes.clear();
    for (std::size_t n = 0; n < text_lines.size(); ++n) {
      Rtext& node = nodes.emplace_back();
      node.zeile[0] = length_byte;
      for (int k = 1; k <= 40; ++k) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        node.zeile[k] = i < text_lines[n].size() ? static_cast<Byte>(text_lines[n][i]) : Byte{32};
      }
      node.nr = static_cast<Word>(n + 1);
      if (n > 0) nodes[n - 1].next = &node;
    }
    text = &nodes.front();
    index_text();
  }
  // Frames 1..k from the start.
  void run_to(long k) {
    while (frame < k) {
      screen.clear();
      Starwars(ypos, yb);
      ++frame;
    }
  }
  // The picture of frame k on the identity plane, as the crawl's description has it: row i
  // shows text row k - i, the last line standing in for lines past the end.
  void expect_identity_picture(long k) {
    const long rows = std::min(k, 62L);
    const long last = static_cast<long>(nodes.size());
    for (int y = 0; y < 200; ++y) {
      const long i = 199 - y;
      for (int x = 0; x < 320; ++x) {
        Byte expected = 0;
        if (i <= rows) {
          const long row = k - i;
          const Rtext& line = nodes[static_cast<std::size_t>(std::min(row / 8 + 1, last) - 1)];
          const Byte c = line.zeile[x / 8 + 1];
          if (c != 32 && font[c][x % 8 + 1][static_cast<int>(row % 8) + 1] != 0) {
            expected = static_cast<Byte>(i + 1);
          }
        }
        ASSERT_EQ(screen.pixel(x, y + vy), expected) << "frame " << k << " x " << x << " y " << y;
      }
    }
  }
  std::set<Byte> colours_on_page() {
    std::set<Byte> seen;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 512; ++x)
        if (screen.pixel(x, y) != 0) seen.insert(screen.pixel(x, y));
    return seen;
  }

  test::PlanarScreen screen;
  std::unique_ptr<TEbene> plane;
  std::deque<Rtext> nodes;
  Word ypos = 0;
  Word yb = 0;
  long frame = 0;
};

TEST_F(Crawl, FirstFrameDrawsRowsZeroAndOne) {
  diagonal_A();
  set_text({std::string(40, 'A')});
  run_to(1);
  EXPECT_EQ(ypos, 1);
  EXPECT_EQ(yb, 0);
  for (int x = 0; x < 320; ++x) {
    EXPECT_EQ(screen.pixel(x, 198), x % 8 == 0 ? 2 : 0) << x;  // row 1: glyph row 1, colour 2
    EXPECT_EQ(screen.pixel(x, 199), x % 8 == 1 ? 1 : 0) << x;  // row 0: glyph row 2, colour 1
  }
  EXPECT_EQ(colours_on_page(), (std::set<Byte>{1, 2}));
}

TEST_F(Crawl, DepthGrowsTo62ThenTheTextScrolls) {
  const struct {
    long frame;
    Word ypos, yb;
  } cases[] = {{1, 1, 0}, {61, 61, 0}, {62, 62, 0}, {63, 62, 1}, {200, 62, 138}};
  set_text({"A"});
  for (const auto& c : cases) {
    run_to(c.frame);
    EXPECT_EQ(ypos, c.ypos) << "frame " << c.frame;
    EXPECT_EQ(yb, c.yb) << "frame " << c.frame;
  }
}

TEST_F(Crawl, PicturesFollowTheTextUpThePlane) {
  patterned_font();
  set_text({"The first line", "  second, indented", "", "fourth and last!"});
  vy = 200;
  for (long k = 1; k <= 8 * 4 + 62 + 12; ++k) {
    run_to(k);
    expect_identity_picture(k);
  }
}

TEST_F(Crawl, OneLineTextRepeatsItsGlyphRows) {
  patterned_font();
  set_text({"only line"});
  for (long k : {1L, 7L, 8L, 9L, 62L, 63L, 64L, 100L}) {
    run_to(k);
    expect_identity_picture(k);
  }
}

TEST_F(Crawl, RowOfTheHeightDrawnLastIsSkipped) {
  for (int c : {'A', ' '}) solid_glyph(c);
  set_text({std::string(40, 'A')});
  // Rows 0 and 1 share a height (1 is skipped); row 3 repeats row 0's height after row 2
  // (drawn); row 4 repeats row 3's (skipped).
  const Word heights[] = {0, 0, 1, 0, 0};
  for (int i = 0; i < 5; ++i) plane->zeile[i].ypos = heights[i];
  run_to(4);
  EXPECT_EQ(colours_on_page(), (std::set<Byte>{3, 4}));
  for (int x = 0; x < 320; ++x) {
    ASSERT_EQ(screen.pixel(x, 199), 4) << x;
    ASSERT_EQ(screen.pixel(x, 198), 3) << x;
  }
}

TEST_F(Crawl, SpaceCellsDrawNothingEvenWithAnInkedSpaceGlyph) {
  solid_glyph(' ');
  solid_glyph('A');
  set_text({"A A"});
  run_to(1);
  for (int x = 0; x < 512; ++x) {
    const bool ink = x < 8 || (x >= 16 && x < 24);
    EXPECT_EQ(screen.pixel(x, 199), ink ? 1 : 0) << x;
  }
}

TEST_F(Crawl, AllFortyCellsShowWhateverTheLengthByte) {
  solid_glyph('A');
  set_text({"A" + std::string(38, ' ') + "A"}, 5);
  run_to(1);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(screen.pixel(x, 199), x < 8 || x >= 312 ? 1 : 0) << x;
}

TEST_F(Crawl, RowOfOneXSamplesOnlyTheFirstColumn) {
  // Frame 1 shows glyph row 2 on row 0: ink at column 1 only where that pixel is set.
  const struct {
    std::string cells;
    Byte ink_at_column_1_row_2;
    Byte expected;
  } cases[] = {{"AB", 1, 1}, {"AB", 0, 0}, {" A", 1, 0}};
  for (const auto& c : cases) {
    font = {};
    solid_glyph('B');
    solid_glyph('A');
    font['A'][1][2] = c.ink_at_column_1_row_2;
    set_text({c.cells});
    for (int j = 0; j <= 319; ++j) plane->zeile[0].xposa[j] = 100;
    THorLine hl{};
    Word xbegin = 0, size = 0;
    Text2Line(hl, 0, xbegin, size, 1, 0, 1);
    EXPECT_EQ(xbegin, 100);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(hl[0], c.expected) << c.cells;
    for (int k = 1; k < 400; ++k) ASSERT_EQ(hl[k], 0) << k;
  }
}

// What the crawl keeps of a line beside the text index goes when the text is indexed again: the
// rows of an indexed plane are drawn in a font that changed, at every glyph row, drawn before in
// the font before it.
TEST_F(Crawl, IndexedRowsAfterTheFontChangedAndTheTextIndexedAgain) {
  index_plane();
  ASSERT_NE(sampled_columns(0), nullptr);
  patterned_font();
  set_text({"Glyphs in one font, then in another"});
  for (const bool changed : {false, true}) {
    if (changed) {
      font = {};
      for (const char c : std::string("Glyphsinoefta,")) solid_glyph(c);
      font['G'][3][4] = 0;
      index_text();
    }
    for (Word yb = 0; yb < 8; ++yb) {
      THorLine hl{};
      Word xbegin = 0, size = 0;
      Text2Line(hl, 0, xbegin, size, 0, yb, 9);
      for (int x = 0; x < 320; ++x) {
        const Byte c = nodes.front().zeile[x / 8 + 1];
        const bool ink = c != 32 && font[c][x % 8 + 1][yb + 1] != 0;
        ASSERT_EQ(hl[x], ink ? 9 : 0)
            << "x " << x << " glyph row " << yb + 1 << " changed " << changed;
      }
    }
  }
  p1 = nullptr;
  index_plane();
}

TEST_F(Crawl, ColumnsSharingAnXAreDecidedByTheFirst) {
  // Source columns 2t and 2t+1 land on x = 2t; odd x stay undrawn.
  for (int j = 0; j <= 319; ++j) plane->zeile[0].xposa[j] = static_cast<Word>(2 * (j / 2));
  for (int r = 1; r <= 8; ++r) font['A'][2][r] = font['A'][3][r] = 1;  // columns 1 and 2 of 8
  set_text({std::string(40, 'A')});
  run_to(1);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(screen.pixel(x, 199), x % 8 == 2 ? 1 : 0) << x;
}

TEST_F(Crawl, RunsStartAtTheRowsFirstX) {
  solid_glyph('A');
  set_text({"A"});
  for (int j = 0; j <= 319; ++j) plane->zeile[1].xposa[j] = static_cast<Word>(150 + j / 4);
  plane->zeile[1].ypos = 120;
  run_to(1);
  for (int x = 0; x < 512; ++x) EXPECT_EQ(screen.pixel(x, 199 - 120), x >= 150 && x < 152 ? 2 : 0);
}

TEST_F(Crawl, SeventyThousandFramesRunOnWithoutAJump) {
  patterned_font();
  set_text({"one", "two", "three"});
  // Rows of one height cost a single run per frame; the full plane is put back for the
  // frames whose pictures are compared.
  TEbene flat = *plane;
  for (int row = 0; row <= 99; ++row) flat.zeile[row].ypos = 0;
  const std::set<long> checked = {120, 65534, 65535, 65536, 65537, 65538, 65543, 66000, 70000};
  for (long k = 1; k <= 70000; ++k) {
    const bool check = checked.count(k) != 0;
    p1 = check ? plane.get() : &flat;
    if (check) screen.clear();
    Starwars(ypos, yb);
    if (k < 65536) {
      ASSERT_EQ(ypos + yb, k) << "frame " << k;
    }
    ASSERT_LE(yb, 65535 - 62) << "frame " << k;
    if (check) {
      // After the text has run out every frame shows the last line, its glyph rows moving up.
      frame = k;
      expect_identity_picture(k);
    }
  }
}

// The plane's index: a row that never steps left is drawn from the columns it samples. Every
// row of every plane below is drawn indexed and column by column, at every glyph row of a text
// with spaces, an inked space glyph and runs of one glyph: the line buffers and runs agree, and
// the index is there exactly for the rows that never step left.
struct PlaneCase {
  const char* name;
  Word (*x)(int row, int j);  // the x of source column j on a row
  bool steps_left;            // whether the odd rows step left
};

void PrintTo(const PlaneCase& c, std::ostream* os) {
  *os << c.name;
}

class CrawlIndex : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(CrawlIndex, RowsDrawTheSameIndexedAndColumnByColumn) {
  const PlaneCase& c = GetParam();
  auto table = std::make_unique<TEbene>();
  for (int row = 0; row <= 99; ++row) {
    table->zeile[row].ypos = static_cast<Word>(row);
    for (int j = 0; j <= 319; ++j) table->zeile[row].xposa[j] = c.x(row, j);
  }
  patterned_font();
  solid_glyph(32);
  std::vector<Rtext> lines(3);
  const std::string cells[] = {"Ab  cD e  fGh   XXXXXXXX  i  jklmnopqrstu", "  W      ",
                               "~!@#$%^&*()_+{}|:<>?,./;'[]=-0987654321 "};
  for (std::size_t n = 0; n < lines.size(); ++n) {
    lines[n].zeile[0] = 40;
    for (int k = 1; k <= 40; ++k) {
      const std::size_t i = static_cast<std::size_t>(k - 1);
      lines[n].zeile[k] = i < cells[n].size() ? static_cast<Byte>(cells[n][i]) : Byte{32};
    }
    lines[n].nr = static_cast<Word>(n + 1);
    if (n > 0) lines[n - 1].next = &lines[n];
  }
  text = &lines.front();
  index_text();
  p1 = table.get();
  index_plane();
  for (Word l = 0; l <= 62; ++l) {
    const bool in_order = !(c.steps_left && l % 2 == 1);
    EXPECT_EQ(sampled_columns(l) != nullptr, in_order) << "row " << l;
  }
  for (Word yb = 0; yb < 3 * 8 + 62; ++yb) {
    for (Word l = 0; l <= 62; ++l) {
      THorLine indexed, by_column;
      indexed.items.fill(0x77);
      by_column.items.fill(0x77);
      Word x1, size1, x2, size2;
      index_plane();
      Text2Line(indexed, l, x1, size1, 62, yb, static_cast<Byte>(l + 1));
      p1 = nullptr;
      index_plane();  // nothing indexed: every row column by column
      p1 = table.get();
      Text2Line(by_column, l, x2, size2, 62, yb, static_cast<Byte>(l + 1));
      ASSERT_EQ(indexed, by_column) << "row " << l << " yb " << yb;
      ASSERT_EQ(x1, x2);
      ASSERT_EQ(size1, size2);
    }
  }
  p1 = nullptr;
  text = nullptr;
  index_plane();
  index_text();
  font = {};
}

INSTANTIATE_TEST_SUITE_P(
    Planes, CrawlIndex,
    ::testing::Values(
        PlaneCase{"Identity", [](int, int j) { return static_cast<Word>(j); }, false},
        PlaneCase{"Narrowing",
                  [](int row, int j) { return static_cast<Word>(80 + j * 100 / (100 + 3 * row)); },
                  false},
        PlaneCase{
            "WideningWithGaps",
            [](int row, int j) { return static_cast<Word>(j / (1 + row % 4) * (1 + row % 4)); },
            false},
        PlaneCase{"OneX", [](int row, int) { return static_cast<Word>(row); }, false},
        PlaneCase{"OddRowsStepLeft",
                  [](int row, int j) {
                    return static_cast<Word>(row % 2 == 1 && j % 9 == 5 ? 10 + j / 2 : 10 + j);
                  },
                  true},
        PlaneCase{"OddRowsStepLeftAtTheirLastColumn",
                  [](int row, int j) {
                    return static_cast<Word>(row % 2 == 1 && j == 319 ? 200 : 5 + j * 3 / 4);
                  },
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quor
