/*
 * Checks the drawing routines twice over: by the exact order, width, address and value of the port
 * and memory accesses they make, and by the bytes the four planes hold afterwards. A typical test
 * copies the planes, changes the copy into the picture it expects, starts the trace, draws, and
 * then compares both the recorded accesses and the planes. The copy has to be taken before
 * drawing, and set-up has to come before the trace starts, or its accesses would count as the
 * routine's. One test instead plays a demo twice, traced and untraced, and compares the refreshes.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "demo_fixture.h"
#include "machine/machine.h"
#include "machine/port_io.h"
#include "session/demo_session.h"
#include "video/quorsm.h"
#include "video/vga13asm.h"

namespace quor {
namespace {

using pc::BusAccess;
using pc::BusTrace;
using Kind = BusAccess::Kind;
using Planes = std::array<pc::VgaAdapter::Plane, 4>;

// Neither zero nor a colour these tests draw, so a byte wrongly cleared and a pixel wrongly left
// alone both show up against it.
constexpr Byte background = 0xAA;

BusAccess port_out8(Word port, Byte value) {
  return {Kind::port_out, 8, port, value};
}
BusAccess port_out16(Word port, Word value) {
  return {Kind::port_out, 16, port, value};
}
BusAccess write8(Word offset, Byte value) {
  return {Kind::memory_write, 8, offset, value};
}
BusAccess write16(Word offset, Word value) {
  return {Kind::memory_write, 16, offset, value};
}
BusAccess read8(Word offset, Byte value) {
  return {Kind::memory_read, 8, offset, value};
}
BusAccess read16(Word offset, Word value) {
  return {Kind::memory_read, 16, offset, value};
}
// One 16-bit write to the sequencer's index port sets index and data together: the low byte 02h
// selects Map Mask, the high byte goes to the data port 3C5h. Bit p of the mask lets writes
// through to plane p, so 0x0E reaches planes 1 to 3.
BusAccess map_mask16(Byte mask) {
  return port_out16(0x3C4, static_cast<Word>(mask << 8 | 0x02));
}

// A machine in the demo's mode (512 pixels wide), every plane byte set to `background`, and
// a trace of the accesses made after set-up.
class Drawing : public ::testing::Test {
 protected:
  // A width of 512 pixels gives 512 / 4 = 128 bytes a row in each plane, the pitch offset_of
  // counts with. Tests that need another width call init13h_a again.
  void SetUp() override {
    init13h_a(512);
    fill_planes(background);
  }
  // The machine holds a pointer to bus, and bus, declared last, is destroyed before the machine;
  // the pointer is taken out first.
  void TearDown() override { machine->trace_bus(nullptr); }

  // Goes straight to the plane arrays, so the fill reaches all four planes whatever the Map Mask
  // is at the time.
  void fill_planes(Byte value) {
    for (int p = 0; p < 4; ++p) machine->vga().plane(p).fill(value);
  }
  // Recording goes on until TearDown; a test that looks at several calls one by one clears bus
  // between them.
  void trace() { machine->trace_bus(&bus); }
  Planes planes() const {
    Planes copy;
    for (int p = 0; p < 4; ++p) copy[static_cast<std::size_t>(p)] = machine->vga().plane(p);
    return copy;
  }
  // Pixel (x, y) at the demo's width; the offset wraps as the window does.
  static Word offset_of(int x, int y) { return static_cast<Word>(y * 128 + x / 4); }
  // Gives a reference into a copy of the planes, so a test writes its expected picture pixel by
  // pixel. An x of 512 or more runs on into the next row: (512, 5) is plane 0, offset 5 * 128 +
  // 128 = 768, the same byte as (0, 6).
  static Byte& pixel(Planes& planes, int x, int y) {
    return planes[static_cast<std::size_t>(x % 4)][offset_of(x, y)];
  }
  Byte pixel(int x, int y) const { return machine->vga().plane(x % 4)[offset_of(x, y)]; }
  // Every plane byte as `expected` has it; the first differences are named.
  void expect_planes(const Planes& expected) const {
    int differences = 0;
    for (int p = 0; p < 4; ++p) {
      for (int offset = 0; offset < pc::VgaAdapter::plane_bytes; ++offset) {
        const Byte want = expected[static_cast<std::size_t>(p)][static_cast<std::size_t>(offset)];
        const Byte got = machine->vga().plane(p)[static_cast<std::size_t>(offset)];
        // The count rises for each differing byte, but just the first five are reported, so a
        // wholly wrong picture doesn't flood the log; the check after the loops gives the total.
        if (want != got && ++differences <= 5) {
          ADD_FAILURE() << "plane " << p << " offset " << offset << ": " << int(got)
                        << " instead of " << int(want);
        }
      }
    }
    EXPECT_EQ(differences, 0);
  }

  std::unique_ptr<pc::Machine> machine = std::make_unique<pc::Machine>();
  // Makes this machine the one the free drawing routines act on, as they take no machine argument.
  // It refers to *machine and so must be declared after it.
  pc::InstalledMachine installed{*machine};
  BusTrace bus;
};

// HorLine_a: groups, masks and the bytes it reads past the run.

std::vector<int> range(int first, int last) {
  // Both ends are included: range(5, 11) gives seven numbers.
  std::vector<int> r;
  for (int i = first; i <= last; ++i) r.push_back(i);
  return r;
}

// A case gives the input and, separately, the accesses and the pixels expected from it, so that
// neither expectation is worked out from the other.
struct HorLineCase {
  std::string name;
  Word x, y, length;
  std::vector<int> inked;                     // line indices holding a non-zero byte
  // A group whose mask is 0 is listed too: the routine still makes its memory write, which then
  // changes no plane.
  std::vector<std::pair<Word, Byte>> groups;  // (offset, Map Mask) per write, in order
  std::vector<int> drawn;                     // x of every pixel of row y that takes the colour
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure instead
// of its raw bytes.
void PrintTo(const HorLineCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface rather than TestWithParam, because Drawing already derives from
// ::testing::Test and a second such base would be ambiguous.
class HorLine : public Drawing, public ::testing::WithParamInterface<HorLineCase> {};

TEST_P(HorLine, LoadsOneMaskPerGroupAndWritesTheColourOnce) {
  const HorLineCase& c = GetParam();
  THorLine line{};
  // Two different ink values, 200 for index 1 and 7 elsewhere: the line buffer only says whether a
  // pixel is drawn, and the colour comes from the last argument, 33.
  for (int k : c.inked) line[k] = static_cast<Byte>(k == 1 ? 200 : 7);  // any ink value
  Planes expected = planes();
  for (int x : c.drawn) pixel(expected, x, c.y) = 33;

  trace();
  HorLine_a(c.x, c.y, c.length, line, 33);

  BusTrace want;
  // Each group of four pixels costs one mask and one byte write, in that order; the mask has to be
  // loaded before the write it governs.
  for (auto [offset, mask] : c.groups) {
    want.push_back(map_mask16(mask));
    want.push_back(write8(offset, 33));
  }
  EXPECT_EQ(bus, want);
  expect_planes(expected);
}

// The first case traced: x 5, y 10 starts at offset 10 * 128 + 5 / 4 = 1281 in plane 1, so the
// first group takes indices 0 to 2 (mask 0x0E). The second takes indices 3 to 6, although the run
// of 6 ends at index 5; with ink at index 6 the mask is 0x0F and pixel 11 is drawn too, with zero
// there it is 0x07. Whatever follows the run in the buffer therefore matters up to the end of the
// last group.
INSTANTIATE_TEST_SUITE_P(
    Runs, HorLine,
    ::testing::Values(
        HorLineCase{"x5_len6_drawsIndex6PastTheRun",
                    5,
                    10,
                    6,
                    range(0, 6),
                    {{1281, 0x0E}, {1282, 0x0F}},
                    range(5, 11)},
        HorLineCase{"x5_len6_zeroPastTheRun",
                    5,
                    10,
                    6,
                    range(0, 5),
                    {{1281, 0x0E}, {1282, 0x07}},
                    range(5, 10)},
        HorLineCase{
            "x3_len3_readsIndices3And4", 3, 0, 3, range(0, 4), {{0, 0x08}, {1, 0x0F}}, range(3, 7)},
        HorLineCase{"x8_len8_readsNothingPastIndex7",
                    8,
                    1,
                    8,
                    range(0, 15),
                    {{130, 0x0F}, {131, 0x0F}},
                    range(8, 15)},
        HorLineCase{
            "gapsLeaveTheirPixels", 0, 2, 8, {0, 2, 7}, {{256, 0x05}, {257, 0x08}}, {0, 2, 7}},
        HorLineCase{"inkValuesDoNotMatter", 0, 3, 2, {0, 1}, {{384, 0x03}}, {0, 1}},
        HorLineCase{"zeroBufferChangesNothing", 6, 4, 9, {}, {{513, 0}, {514, 0}, {515, 0}}, {}},
        HorLineCase{
            "x512IsPixel0OfTheNextRow", 512, 5, 4, range(0, 3), {{768, 0x0F}}, range(512, 515)},
        HorLineCase{"offsetWrapsAtTheWindowEnd",
                    508,
                    511,
                    8,
                    range(0, 7),
                    {{65535, 0x0F}, {0, 0x0F}},
                    range(508, 515)},
        HorLineCase{"zeroLengthDrawsNothing", 3, 0, 0, range(0, 3), {}, {}}),
    [](const auto& info) { return info.param.name; });

// Near the end of the buffer, from every start plane: the groups whose four bytes lie in the
// buffer and those reaching past index 399, which find nothing there.
TEST_F(Drawing, HorLineReadsTheBufferToItsEndAndNoFurther) {
  THorLine line{};
  // Every third index is left blank so that masks differ along the line, while 392 to 399 are all
  // inked, so a group that stops short of the buffer's end or reads beyond it shows in its mask.
  for (int k = 0; k <= 399; ++k) line[k] = static_cast<Byte>(k % 3 != 1 || k >= 392);
  for (Word x = 0; x <= 3; ++x) {
    for (Word length : {396, 397, 399, 400, 404, 410}) {
      bus.clear();
      trace();
      HorLine_a(x, 0, length, line, 9);
      BusTrace want;
      int k = 0;
      // The group count rounds up from the start plane: x 1 and length 400 give (1 + 400 + 3) / 4
      // = 101 groups. The last one covers indices 399 to 402, and just index 399 can be inked, so
      // its mask is 0x01. This holds for the lengths used here, not for length 0, where x 3 would
      // give one group though nothing is drawn.
      for (int group = 0; group < ((x & 3) + length + 3) / 4; ++group) {
        Byte mask = 0;
        // The first group starts at the plane of x, later ones at plane 0; k runs on across groups
        // and is not reset.
        for (int q = group == 0 ? x : 0; q <= 3; ++q, ++k) {
          if (k <= 399 && line[k] != 0) mask |= static_cast<Byte>(1 << q);
        }
        want.push_back(map_mask16(mask));
        want.push_back(write8(static_cast<Word>(group), 9));
      }
      ASSERT_EQ(bus, want) << "x " << x << " length " << length;
    }
  }
}

// Untraced, the machine takes faster ways to the same state: the demo's frames, every routine
// in them, show the same refreshes when every access is recorded and when none is.
TEST(DrawingUntraced, ShowsWhatTheTracedAccessesShow) {
  struct Shown final : pc::FrontEnd {
    void mode_set(pc::VideoMode) override {}
    void refresh(const pc::Refresh& picture) override { pictures.push_back(picture); }
    std::vector<pc::Refresh> pictures;
  };
  const std::vector<Byte> file = test::busy_demo().bytes();
  // Each call makes a session of its own, so nothing carries over from the traced run to the
  // untraced one.
  auto play = [&file](bool traced) {
    session::DemoSession session;
    Shown shown;
    BusTrace bus;
    if (traced) session.machine().trace_bus(&bus);
    session.attach(&shown);
    session.end_after(30);
    session.run(file);
    // Without this check the comparison could pass with both runs untraced.
    EXPECT_EQ(traced, !bus.empty());
    return shown.pictures;
  };
  const std::vector<pc::Refresh> traced = play(true);
  const std::vector<pc::Refresh> untraced = play(false);
  // Must stop the test on a mismatch, since the loop indexes both lists by the length of the
  // first.
  ASSERT_EQ(traced.size(), untraced.size());
  for (std::size_t i = 0; i < traced.size(); ++i) {
    ASSERT_EQ(traced[i].pixels, untraced[i].pixels) << "refresh " << i + 1;
    ASSERT_EQ(traced[i].dac, untraced[i].dac) << "refresh " << i + 1;
  }
}

// A row at 640 pixels takes 160 bytes, yet HorLine_a still multiplies by 128: row 3 starts at 384,
// not 480.
TEST_F(Drawing, HorLineKeepsThePitchOf128AtOtherWidths) {
  init13h_a(640);
  THorLine line{};
  line[0] = 1;
  trace();
  HorLine_a(4, 3, 1, line, 5);
  EXPECT_EQ(bus, (BusTrace{map_mask16(0x01), write8(3 * 128 + 1, 5)}));
}

// Putvl_a: transparency and pitch.

TEST_F(Drawing, PutvlWritesOnlyTheInkedRowsWithTheirOwnValues) {
  // Zero entries are skipped but still take up a row: entry 4 lands in row 10 + 4 = 14. The column
  // stays in one plane, so a single mask, 1 << (6 % 4) = 0x04, serves all three writes.
  Tvertline column{};
  column.items = {0, 5, 0, 0, 9, 0, 0, 1};
  Planes expected = planes();
  pixel(expected, 6, 11) = 5;
  pixel(expected, 6, 14) = 9;
  pixel(expected, 6, 17) = 1;

  trace();
  Putvl_a(6, 10, column, 8);

  EXPECT_EQ(bus, (BusTrace{map_mask16(0x04), write8(11 * 128 + 1, 5), write8(14 * 128 + 1, 9),
                           write8(17 * 128 + 1, 1)}));
  expect_planes(expected);
}

// Two pitches in one routine: the first row is found with 128 (2 * 128 + 13 / 4 = 259), and each
// further row is 160 bytes on. The two agree only at a width of 512.
TEST_F(Drawing, PutvlStartsAtRowTimes128AndStepsByLineBytes) {
  init13h_a(640);  // LineBytes 160
  Tvertline column{};
  column.items = {1, 2, 3, 0, 0, 0, 0, 0};
  trace();
  Putvl_a(13, 2, column, 3);
  EXPECT_EQ(bus, (BusTrace{map_mask16(0x02), write8(256 + 3, 1), write8(256 + 3 + 160, 2),
                           write8(256 + 3 + 320, 3)}));
}

TEST_F(Drawing, PutvlDrawsOnlyCountBytes) {
  Tvertline column{};
  column.items = {1, 2, 3, 4, 5, 6, 7, 8};
  trace();
  Putvl_a(0, 0, column, 2);
  EXPECT_EQ(bus, (BusTrace{map_mask16(0x01), write8(0, 1), write8(128, 2)}));
  bus.clear();
  Putvl_a(0, 0, column, 0);
  // With a count of 0 port writes are allowed; only memory must stay untouched.
  for (const BusAccess& a : bus) EXPECT_NE(a.kind, Kind::memory_write);
}

// PutStar_A: one pixel per record, colour 0 included, in page y + star y.

TEST_F(Drawing, PutStarWritesEveryRecordIncludingColour0) {
  // Records are x, y and colour. Unlike in Putvl_a, colour 0 is drawn, and each star gets its own
  // mask. The last one, at x 318 in row 200 + 199, is plane 2, offset 399 * 128 + 79.
  const std::array<Tpoint, 3> stars{{{0, 0, 0}, {7, 3, 62}, {318, 199, 0}}};
  Planes expected = planes();
  pixel(expected, 0, 200) = 0;
  pixel(expected, 7, 203) = 62;
  pixel(expected, 318, 399) = 0;

  trace();
  PutStar_A(stars.data(), 200, 3);

  EXPECT_EQ(bus,
            (BusTrace{map_mask16(0x01), write8(25600, 0), map_mask16(0x08),
                      write8(203 * 128 + 1, 62), map_mask16(0x04), write8(399 * 128 + 79, 0)}));
  expect_planes(expected);
}

// FillRectangle_A: whole groups, 16-bit writes, one byte for an odd width.

TEST_F(Drawing, FillRectangleStartsAtTheGroupAndEndsAnOddWidthWithOneByte) {
  Planes expected = planes();
  for (int y = 20; y < 22; ++y) {
    for (int x = 4; x < 16; ++x) pixel(expected, x, y) = 0x5C;
  }
  trace();
  // The width counts groups of four pixels, not pixels, and x is rounded down to its group: x 6
  // starts at pixel 4, and 3 groups reach pixel 15. In each row one word covers pixels 4 to 11 and
  // one byte covers 12 to 15.
  FillRectangle_A(6, 20, 3, 2, 0x5C);
  EXPECT_EQ(bus, (BusTrace{port_out8(0x3C4, 0x02), port_out8(0x3C5, 0x0F),
                           write16(20 * 128 + 1, 0x5C5C), write8(20 * 128 + 3, 0x5C),
                           write16(21 * 128 + 1, 0x5C5C), write8(21 * 128 + 3, 0x5C)}));
  expect_planes(expected);
}

TEST_F(Drawing, FillRectangleWiderThanARowRunsIntoTheNext) {
  // 128 groups fill row 0, and the other two cover pixels 0 to 7 of row 1.
  FillRectangle_A(0, 0, 130, 1, 3);
  EXPECT_EQ(pixel(511, 0), 3);
  EXPECT_EQ(pixel(7, 1), 3);
  EXPECT_EQ(pixel(8, 1), background);
}

TEST_F(Drawing, FillRectangleWrapsAtTheWindowEnd) {
  trace();
  // The word starts at offset 511 * 128 + 127 = 65535, so its second byte wraps to offset 0, the
  // first four pixels of row 0.
  FillRectangle_A(508, 511, 2, 1, 4);
  EXPECT_EQ(bus.back(), write16(65535, 0x0404));
  EXPECT_EQ(pixel(508, 511), 4);
  EXPECT_EQ(pixel(0, 0), 4);
  EXPECT_EQ(pixel(4, 0), background);
}

TEST_F(Drawing, FillRectangleWithZeroRowsWritesNoMemory) {
  trace();
  FillRectangle_A(0, 0, 80, 0, 1);
  for (const BusAccess& a : bus) EXPECT_NE(a.kind, Kind::memory_write);
}

// The frame loop's clear of the back page: x 0..319 of rows vy..vy+199, nothing else.
class BackPageClear : public Drawing, public ::testing::WithParamInterface<Word> {};

TEST_P(BackPageClear, CoversTheVisibleAreaOfThatPageOnly) {
  const Word page = GetParam();
  Planes expected = planes();
  for (int y = page; y < page + 200; ++y) {
    for (int x = 0; x < 320; ++x) pixel(expected, x, y) = 0;
  }
  trace();
  FillRectangle_A(0, page, 80, 200, 0);
  // Two port writes, then 200 rows of 80 groups at two groups a word, 40 words a row. The width is
  // even, so no row ends in a byte write.
  EXPECT_EQ(bus.size(), 2u + 200u * 40u);
  for (std::size_t i = 2; i < bus.size(); ++i) ASSERT_EQ(bus[i].width, 16);
  expect_planes(expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, BackPageClear, ::testing::Values(0, 200));

// Clrscreen_a: 32767 words from offset 0; the last two bytes of each plane are kept.

TEST_F(Drawing, ClrscreenClearsAllButTheLastTwoBytesOfEachPlane) {
  Planes expected;
  for (auto& p : expected) {
    p.fill(0);
    // 32767 words cover 65534 bytes, offsets 0 to 65533, which leaves these two.
    p[65534] = p[65535] = background;
  }
  trace();
  Clrscreen_a();
  ASSERT_EQ(bus.size(), 1u + 32767u);
  EXPECT_EQ(bus[0], map_mask16(0x0F));
  for (std::size_t i = 1; i < bus.size(); ++i) {
    ASSERT_EQ(bus[i], write16(static_cast<Word>(2 * (i - 1)), 0)) << "access " << i;
  }
  expect_planes(expected);
}

// clearhl_a.

TEST(ClearHl, ZeroesIndices0To319AndKeepsTheRest) {
  THorLine line;
  // Filled with a non-zero value first, so that both the cleared part and the kept part can be
  // told apart.
  line.items.fill(0xFF);
  clearhl_a(line);
  for (int k = 0; k < 320; ++k) ASSERT_EQ(line[k], 0) << k;
  for (int k = 320; k < 400; ++k) ASSERT_EQ(line[k], 0xFF) << k;
}

// putpixel_a and getpixel_a.

TEST_F(Drawing, GetpixelReadsBackWhatPutpixelWroteInEachPlane) {
  for (Word x = 40; x < 44; ++x) {
    const Byte colour = static_cast<Byte>(x * 3);
    bus.clear();
    trace();
    putpixel_a(x, 7, colour);
    // Pixels 40 to 43 share this one offset and differ only in plane.
    const Word offset = 7 * 128 + 10;
    EXPECT_EQ(bus, (BusTrace{map_mask16(static_cast<Byte>(1 << (x % 4))), write8(offset, colour)}));
    bus.clear();
    EXPECT_EQ(getpixel_a(x, 7), colour);
    // Reading goes through the graphics controller instead of the Map Mask: register 4, Read Map
    // Select, takes a plane number (0 to 3), not a bit mask.
    EXPECT_EQ(bus, (BusTrace{port_out16(0x3CE, static_cast<Word>((x % 4) << 8 | 0x04)),
                             read8(offset, colour)}));
  }
  // Reads again once all four are written, which shows that no write disturbed its neighbours at
  // the same offset.
  for (Word x = 40; x < 44; ++x) EXPECT_EQ(getpixel_a(x, 7), x * 3);
  EXPECT_EQ(getpixel_a(44, 7), background);
}

// x = 512 addresses pixel 0 of the next row in every planar routine.

struct NextRowCase {
  std::string name;
  std::function<void(Word x, Word y)> draw;
};
void PrintTo(const NextRowCase& c, std::ostream* os) {
  *os << c.name;
}

class NextRow : public Drawing, public ::testing::WithParamInterface<NextRowCase> {};

// 30 * 128 + 512 / 4 equals 31 * 128, so both calls must leave identical planes. The planes are
// filled again in between so the second picture owes nothing to the first.
TEST_P(NextRow, X512IsPixel0OfTheRowBelow) {
  GetParam().draw(512, 30);
  const Planes at_512 = planes();
  fill_planes(background);
  GetParam().draw(0, 31);
  expect_planes(at_512);
  // Two calls that drew nothing would also match, hence this check. It needs each case to draw a
  // colour other than the background.
  EXPECT_NE(pixel(0, 31), background);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, NextRow,
    ::testing::Values(NextRowCase{"putpixel", [](Word x, Word y) { putpixel_a(x, y, 1); }},
                      NextRowCase{"PutStar",
                                  [](Word x, Word y) {
                                    const Tpoint star{x, y, 2};
                                    PutStar_A(&star, 0, 1);
                                  }},
                      NextRowCase{"Putvl",
                                  [](Word x, Word y) {
                                    Tvertline column{};
                                    column.items.fill(3);
                                    Putvl_a(x, y, column, 8);
                                  }},
                      NextRowCase{"HorLine",
                                  [](Word x, Word y) {
                                    THorLine line{};
                                    // Ink everywhere, as a run of 6 from plane 0 reads on to index
                                    // 7.
                                    line.items.fill(1);
                                    HorLine_a(x, y, 6, line, 4);
                                  }},
                      NextRowCase{"FillRectangle",
                                  [](Word x, Word y) { FillRectangle_A(x, y, 3, 2, 5); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(Drawing, GetpixelAtX512ReadsPixel0OfTheNextRow) {
  putpixel_a(0, 31, 77);
  EXPECT_EQ(getpixel_a(512, 30), 77);
}

// CopyRectangle_A: a processor copy in write mode 0 moves the Read Map Select plane.

TEST_F(Drawing, CopyRectangleSpreadsTheReadPlaneOverAllFourPlanes) {
  // Each plane gets its own values, so the copied bytes tell which plane they came from: 32 to 34
  // and 40 to 42 can only be plane 2's.
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < 3; ++i) {
      machine->vga().plane(p)[static_cast<std::size_t>(128 + 2 + i)] =
          static_cast<Byte>(16 * p + i);
      machine->vga().plane(p)[static_cast<std::size_t>(256 + 2 + i)] =
          static_cast<Byte>(16 * p + 8 + i);
    }
  }
  pc::outpw(0x3CE, 0x0204);  // read plane 2
  pc::outpw(0x3CE, 0x0005);  // Mode 0, so that the routine's final write shows
  Planes expected = planes();
  for (auto& plane : expected) {
    for (int i = 0; i < 3; ++i) {
      plane[static_cast<std::size_t>(10 * 128 + 5 + i)] = static_cast<Byte>(32 + i);
      plane[static_cast<std::size_t>(11 * 128 + 5 + i)] = static_cast<Byte>(40 + i);
    }
  }

  trace();
  // Source x and y, destination x and y, then rows before width, the reverse of FillRectangle_A.
  // Both x values are rounded down to a group: 9 / 4 = 2 and 22 / 4 = 5.
  CopyRectangle_A(9, 1, 22, 10, 2, 3);

  // An odd width of 3 moves as a word and a byte. The word holds its first byte low: 20h and 21h
  // read as 2120h. Map Mask 0x0F is what sends each byte read to all four planes.
  EXPECT_EQ(bus, (BusTrace{port_out8(0x3C4, 0x02), port_out8(0x3C5, 0x0F), read16(130, 0x2120),
                           write16(1285, 0x2120), read8(132, 34), write8(1287, 34),
                           read16(258, 0x2928), write16(1413, 0x2928), read8(260, 42),
                           write8(1415, 42), port_out16(0x3CE, 0x4005)}));
  expect_planes(expected);
  EXPECT_EQ(machine->vga().graphics(pc::reg::gc_mode), 0x40);
}

TEST_F(Drawing, CopyRectangleWithZeroRowsOnlySetsTheModeRegister) {
  trace();
  CopyRectangle_A(0, 0, 0, 100, 0, 80);
  EXPECT_EQ(bus,
            (BusTrace{port_out8(0x3C4, 0x02), port_out8(0x3C5, 0x0F), port_out16(0x3CE, 0x4005)}));
}

// The chained routines: one byte per pixel at y * VirtWidth + x.

TEST_F(Drawing, PutPixelC4WritesAtRowTimesVirtWidthPlusX) {
  Chain4on_a();
  trace();
  PutPixelC4_a(5, 1, 0);
  EXPECT_EQ(bus, (BusTrace{write8(517, 0)}));
  EXPECT_EQ(machine->vga().plane(1)[516], 0);  // chain 4: plane 517 & 3 at 517 & FFFCh
}

TEST_F(Drawing, HorLineC4SelectsTheBankAndCopiesEveryByte) {
  Chain4on_a();
  const std::array<Byte, 5> source{1, 0, 3, 4, 0};
  trace();
  // Row 200 starts at 19000h, which gives bank 1 and offset 9000h. Adding x FFFEh wraps within 16
  // bits to 8FFEh, and the bank stays 1. Zero bytes are copied as well, unlike in HorLine_a, where
  // they leave the pixel alone.
  HorLineC4_a(0xFFFE, 200, 5, source.data());  // 200 * 512 = 19000h
  EXPECT_EQ(bus, (BusTrace{port_out16(0x3CD, 0x0001), write16(0x8FFE, 0x0001),
                           write16(0x9000, 0x0403), write8(0x9002, 0)}));
  EXPECT_EQ(machine->vga().bank(), 1);
}

}  // namespace
}  // namespace quor
