/*
 * Checks the sine scroller and the colour procedures pixel by pixel on an emulated planar screen.
 * A test fills the global font, starts the global sinus object with a message, then calls Rechnen
 * once per frame to advance the state and Zeigen to draw it in a chosen colouring. Tests may
 * overwrite a field such as yfak between the two calls. The font, vy and sinus outlive a single
 * test, so the fixture clears the first two and its tests start sinus afresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/page.h"
#include "effects/colorp.h"
#include "effects/sinus.h"
#include "planar_screen.h"
#include "resources/loadvar.h"

namespace quor {
namespace {

// The length goes in byte 0 and the text from index 1, so "AB" becomes 2, 'A', 'B'. The text may
// have 255 characters at most; the bytes after it stay zero.
String255 pascal_string(const std::string& s) {
  String255 p{};
  p[0] = static_cast<Byte>(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) p[static_cast<int>(i) + 1] = static_cast<Byte>(s[i]);
  return p;
}

class Scroller : public ::testing::Test {
 protected:
  void SetUp() override {
    font = {};
    vy = 0;
  }
  void start(const std::string& message) { sinus.init(pascal_string(message)); }
  // Every pixel of every glyph is ink.
  static void solid_font() {
    for (int g = 0; g <= 255; ++g)
      for (int m = 1; m <= 8; ++m)
        for (int r = 1; r <= 8; ++r) font[g][m][r] = 1;
  }
  test::PlanarScreen screen;
};

TEST_F(Scroller, SineTableIsOnePeriodInSinglePrecision) {
  start("A");
  EXPECT_EQ(sinus.trig[0], 0.0f);
  EXPECT_EQ(sinus.trig[128], 1.0f);
  EXPECT_EQ(sinus.trig[384], -1.0f);
  // Each step rounded to single precision: the angle in radians is rounded before the sine.
  EXPECT_EQ(sinus.trig[5], 0x1.f656e8p-5f);
  EXPECT_EQ(sinus.trig[10], 0x1.f564e4p-4f);
  EXPECT_EQ(sinus.trig[19], 0x1.d935p-3f);
}

TEST_F(Scroller, InitSetsTheFields) {
  start("Hello");
  EXPECT_EQ(sinus.xbegin, 0);
  EXPECT_EQ(sinus.ypos, 64);
  EXPECT_EQ(sinus.xend, 319);
  EXPECT_EQ(sinus.xfak, 2);
  EXPECT_EQ(sinus.yfak, 50);
  EXPECT_EQ(sinus.tp1, 0);
  EXPECT_EQ(sinus.s1, 0);
  EXPECT_EQ(sinus.h1, 50);
  EXPECT_EQ(sinus.hi1, 1);
  EXPECT_EQ(sinus.y1, -1);
  EXPECT_EQ(sinus.message, pascal_string("Hello"));
}

TEST_F(Scroller, AmplitudeSwingsBetweenOneAndSixtyTwoHoldingEachEnd) {
  start("A");
  // 49 down to 1, then 1, 2, ..., 62, 62, 61, ..., 1 over and over.
  std::vector<Word> expected;
  for (int v = 49; v >= 1; --v) expected.push_back(static_cast<Word>(v));
  // Each pass adds one full swing, 62 frames up and 62 down, so the list ends at exactly 49 + 3 *
  // 124 = 421 frames.
  while (expected.size() < 49 + 3 * 124) {
    for (int v = 1; v <= 62; ++v) expected.push_back(static_cast<Word>(v));
    for (int v = 62; v >= 1; --v) expected.push_back(static_cast<Word>(v));
  }
  for (std::size_t frame = 0; frame < expected.size(); ++frame) {
    sinus.Rechnen();
    ASSERT_EQ(sinus.yfak, expected[frame]) << "frame " << frame + 1;
    ASSERT_TRUE(sinus.y1 == 1 || sinus.y1 == -1);
  }
}

TEST_F(Scroller, PhaseAdvancesByTenModulo512) {
  start("A");
  for (int frame = 1; frame <= 1000; ++frame) {
    sinus.Rechnen();
    ASSERT_EQ(sinus.tp1, (10 * frame) % 512) << "frame " << frame;
  }
  sinus.tp1 = 510;
  sinus.Rechnen();
  EXPECT_EQ(sinus.tp1, 8);
}

TEST_F(Scroller, FirstFrameShowsColumnThreeOfTheFirstCharacter) {
  start("AB");
  for (int m = 1; m <= 8; ++m) {
    font['A'][m][m] = 1;  // column m: ink at row m only
    for (int r = 1; r <= 8; ++r) font['B'][m][r] = 1;
  }
  sinus.Rechnen();
  EXPECT_EQ(sinus.yfak, 49);
  EXPECT_EQ(sinus.s1, 2);
  EXPECT_EQ(sinus.tp1, 10);
  sinus.Zeigen(5);
  // Column 0 lies at 64 + trunc(49 x sin(10 x 360/512 degrees)) = 64 + trunc(5.998) = 69.
  for (int y = 0; y < 200; ++y) {
    // One Rechnen scrolls by two columns, so column 3 of 'A' is at the left edge. Its only ink is
    // in row 3, two below the top at 69, in colour 68.
    EXPECT_EQ(screen.pixel(0, y), y == 69 + 2 ? 65 + 3 : 0) << "row " << y;
  }
  // Column 200 shows 'B': 64 + trunc(49 x sin(410 x 360/512 degrees)) = 64 + trunc(-46.53) = 18.
  EXPECT_EQ(screen.pixel(200, 17), 0);
  EXPECT_EQ(screen.pixel(200, 18), 66);
}

TEST_F(Scroller, ColumnsAreEightPixelsInTheRingColoursWithinTheirBand) {
  solid_font();
  start("x");
  vy = 200;
  // Enough frames for both extremes of the amplitude: it falls to 1 at frame 49 and first reaches
  // 62 at frame 111.
  for (int frame = 1; frame <= 130; ++frame) {
    screen.clear();
    sinus.Rechnen();
    sinus.Zeigen(5);
    for (int x = 0; x < 512; x += 1) {
      int first = -1, count = 0;
      for (int y = 0; y < 512; ++y) {
        const Byte c = screen.pixel(x, y);
        if (c == 0) continue;
        if (first < 0) first = y;
        // The colour is tied to the distance from the first ink, so a gap or a repeated row fails
        // here and a count of eight means eight adjacent rows.
        ASSERT_EQ(c, 66 + (y - first)) << "frame " << frame << " x " << x << " y " << y;
        ++count;
      }
      if (x >= 320) {
        ASSERT_EQ(count, 0) << "x " << x;
      } else {
        ASSERT_EQ(count, 8) << "frame " << frame << " x " << x;
        ASSERT_GE(first, 200 + 64 - sinus.yfak);
        ASSERT_LE(first, 200 + 64 + sinus.yfak);
      }
    }
  }
}

// Column m of glyph c gets a pattern of its own: which character and which column.
int pattern_of(int c, int m) {
  // 'A' gives 9 to 16, 'B' 17 to 24 and 'C' 25 to 32: no two alike and none zero, so a blank
  // column cannot pass for a glyph's.
  return (c - 'A' + 1) * 8 + m;
}
void identifying_font(int characters) {
  for (int c = 'A'; c < 'A' + characters; ++c)
    for (int m = 1; m <= 8; ++m)
      for (int r = 1; r <= 8; ++r) font[c][m][r] = (pattern_of(c, m) >> (r - 1)) & 1;
}

// With the wave flattened, screen column x of a frame whose scroll position is t (unbounded)
// shows column (t + x) mod 8l of the message seen as one ring.
void expect_ring_position(test::PlanarScreen& screen, const std::string& message, long t,
                          int (*column)(test::PlanarScreen&, int)) {
  const long ring = 8 * static_cast<long>(message.size());
  for (int x = 0; x <= 319; ++x) {
    // For "AB" at scroll 2, screen column 200 gives 202 mod 16 = 10: the second letter, its column
    // 3, pattern 19.
    const long i = (t + x) % ring;
    const int expected = pattern_of(message[i / 8], static_cast<int>(i % 8) + 1);
    ASSERT_EQ(column(screen, x), expected) << "scroll " << t << " column " << x;
  }
}

// Gathers a screen column back into the bits that identifying_font spread over the rows, row 1 in
// bit 0. It holds only with yfak and vy at 0, when every column starts at row 64.
int flat_column(test::PlanarScreen& screen, int x) {
  int bits = 0;
  for (int r = 1; r <= 8; ++r)
    if (screen.pixel(x, 64 + r - 1) != 0) bits |= 1 << (r - 1);
  return bits;
}

TEST_F(Scroller, MessageIsARingWithoutJumps) {
  identifying_font(3);
  for (const std::string message : {"A", "AB", "ABC", "CABBAC"}) {
    SCOPED_TRACE(message);
    start(message);
    for (long frame = 1; frame <= 40; ++frame) {
      sinus.Rechnen();
      // Has to come after Rechnen, which sets the amplitude anew each frame, and before Zeigen,
      // which draws with it.
      sinus.yfak = 0;  // a flat wave
      screen.clear();
      sinus.Zeigen(5);
      expect_ring_position(screen, message, 2 * frame, flat_column);
    }
  }
}

TEST_F(Scroller, ScrollCounterRunsOnPast16Bits) {
  identifying_font(3);
  // The ring of "ABC" has 24 columns and 65536 mod 24 is 16, so a position that merely fell back
  // to 0 would show as a jump. A string of 255 is the longest message possible.
  for (const std::string& message : {std::string("ABC"), std::string("A"), std::string(255, 'B')}) {
    SCOPED_TRACE(message.size());
    start(message);
    for (int frame = 1; frame <= 32767; ++frame) sinus.Rechnen();
    ASSERT_EQ(sinus.s1, 65534);  // unchanged up to here
    for (long frame = 32768; frame <= 32800; ++frame) {
      sinus.Rechnen();
      ASSERT_EQ(sinus.s1 % 2, 0);
      sinus.yfak = 0;
      screen.clear();
      sinus.Zeigen(5);
      expect_ring_position(screen, message, 2 * frame, flat_column);
    }
  }
}

TEST_F(Scroller, EmptyMessageDrawsNothing) {
  solid_font();
  start("");
  // At two columns a frame this also runs past 65536, here with a ring of length zero. The solid
  // font makes sure that a column drawn by mistake would leave ink.
  for (int frame = 1; frame <= 40000; ++frame) sinus.Rechnen();
  sinus.Zeigen(5);
  for (int p = 0; p < 4; ++p) {
    const pc::VgaAdapter::Plane plane = screen.machine().vga().plane(p);
    EXPECT_TRUE(std::all_of(plane.begin(), plane.end(), [](Byte b) { return b == 0; }));
  }
}

TEST_F(Scroller, PositionColoursUseTheLeftEdgeAndThePageRow) {
  solid_font();
  start("x");
  vy = 200;
  sinus.Rechnen();
  sinus.Zeigen(4);  // x handed in is xbegin = 0: colours 1..8
  for (int x : {0, 100, 319}) {
    std::vector<Byte> drawn;
    for (int y = 200; y < 400; ++y)
      if (screen.pixel(x, y) != 0) drawn.push_back(screen.pixel(x, y));
    EXPECT_EQ(drawn, (std::vector<Byte>{1, 2, 3, 4, 5, 6, 7, 8})) << "x " << x;
  }
  screen.clear();
  sinus.Zeigen(3);  // j + the row within the page, without vy
  for (int x = 0; x <= 319; ++x)
    for (int y = 200; y < 400; ++y)
      if (screen.pixel(x, y) != 0) {
        ASSERT_EQ(screen.pixel(x, y), y - 200 + 1) << x << "," << y;
      }
}

TEST_F(Scroller, ZeigenNeverWritesTheFont) {
  identifying_font(3);
  // The colour procedures rewrite a column in place, so Zeigen must not hand them the font's own:
  // its ones would turn into colours.
  const Tfont before = font;
  start("ABCABC");
  for (int farbe = 1; farbe <= 5; ++farbe) {
    sinus.Rechnen();
    sinus.Zeigen(static_cast<Byte>(farbe));
  }
  EXPECT_EQ(font, before);
}

TEST(ColourProcedures, RecolourOnlyInk) {
  struct Case {
    TcolProc proc;
    Word x, y;
    Tvertline expected;
  };
  // The inks 5, 9 and 1 differ to show that a non-zero value is replaced by one that depends on
  // its position, not on the old value, while zeros stay. In the case with y = 250 the last ink
  // becomes 258, cut to 2.
  const Tvertline column{{0, 5, 0, 0, 9, 0, 0, 1}};
  const Case cases[] = {
      {pcolor1, 7, 100, {{0, 3, 0, 0, 6, 0, 0, 9}}},
      {pcolor2, 7, 100, {{0, 34, 0, 0, 37, 0, 0, 40}}},
      {pcolor3, 7, 100, {{0, 102, 0, 0, 105, 0, 0, 108}}},
      {pcolor3, 7, 250, {{0, 252, 0, 0, 255, 0, 0, 2}}},  // the low byte of the sum
      {pcolor4, 7, 100, {{0, 9, 0, 0, 12, 0, 0, 15}}},
      {pcolor5, 7, 100, {{0, 67, 0, 0, 70, 0, 0, 73}}},
  };
  for (const Case& c : cases) {
    Tvertline vl = column;
    c.proc(vl, c.x, c.y);
    EXPECT_EQ(vl, c.expected);
  }
  const TcolProc order[] = {pcolor1, pcolor2, pcolor3, pcolor4, pcolor5};
  for (int i = 1; i <= maxcolf; ++i) EXPECT_EQ(colpa[i], order[i - 1]) << i;
}

}  // namespace
}  // namespace quor
