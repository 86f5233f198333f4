// The software PC: planes, ports, scanout, the raster clock, the DAC services, the keyboard.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "dac_levels.h"
#include "machine/bios.h"
#include "machine/machine.h"
#include "machine/port_io.h"
#include "machine/video_memory.h"

namespace quor::pc {
namespace {

class MachineTest : public ::testing::Test {
 protected:
  void set_mode(Byte mode) {
    Registers r;
    r.ax = mode;
    intr(0x10, r);
  }
  void map_mask(Byte mask) { outpw(0x3C4, static_cast<Word>(mask << 8 | 0x02)); }
  void read_plane(Byte plane) { outpw(0x3CE, static_cast<Word>(plane << 8 | 0x04)); }
  void crtc(Byte index, Byte value) { outpw(0x3D4, static_cast<Word>(value << 8 | index)); }
  void unchain() {
    outp(0x3C4, 0x04);
    outp(0x3C5, static_cast<Byte>(inp(0x3C5) & 0xF7));
  }
  Refresh compose() {
    Refresh r;
    m.vga().latch_start_address();
    m.vga().compose(r);
    return r;
  }

  Machine m;
  InstalledMachine installed{m};
};

TEST_F(MachineTest, PlanarWritesGoToMaskedPlanesAndReadsComeFromTheSelectedOne) {
  set_mode(0x13);
  unchain();
  map_mask(0b1010);
  vram::write8(100, 0x5A);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(m.vga().plane(p)[100], (p == 1 || p == 3) ? 0x5A : 0) << "plane " << p;
    read_plane(static_cast<Byte>(p));
    EXPECT_EQ(vram::read8(100), m.vga().plane(p)[100]);
  }
  map_mask(0x0F);
  vram::write16(0xFFFF, 0x1234);  // wraps inside the window
  EXPECT_EQ(m.vga().plane(0)[0xFFFF], 0x34);
  EXPECT_EQ(m.vga().plane(0)[0x0000], 0x12);
}

TEST_F(MachineTest, ChainFourSpreadsConsecutiveOffsetsOverThePlanes) {
  set_mode(0x13);  // chain 4 on after the mode set
  for (Word a = 0x1230; a < 0x1238; ++a) vram::write8(a, static_cast<Byte>(a));
  for (Word a = 0x1230; a < 0x1238; ++a) {
    EXPECT_EQ(m.vga().plane(a & 3)[a & 0xFFFC], static_cast<Byte>(a));
    EXPECT_EQ(vram::read8(a), static_cast<Byte>(a));
  }
}

TEST_F(MachineTest, WordPortWriteIsIndexThenData) {
  BusTrace trace;
  m.trace_bus(&trace);
  outpw(0x3C4, 0x0302);
  EXPECT_EQ(m.vga().sequencer(0x02), 0x03);
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_EQ(trace[0], (BusAccess{BusAccess::Kind::port_out, 16, 0x3C4, 0x0302}));
}

TEST_F(MachineTest, ModeThirteenShowsChainedMemoryRowByRow) {
  set_mode(0x13);
  vram::write8(0, 7);              // (0, 0)
  vram::write8(319, 8);            // (319, 0)
  vram::write8(199 * 320 + 5, 9);  // (5, 199)
  const Refresh r = compose();
  EXPECT_EQ(r.pixels[0], 7);
  EXPECT_EQ(r.pixels[319], 8);
  EXPECT_EQ(r.pixels[199 * 320 + 5], 9);
  EXPECT_EQ(r.dac, m.vga().dac());
}

TEST_F(MachineTest, UnchainedScanoutFollowsStartOffsetAndPanning) {
  set_mode(0x13);
  unchain();
  crtc(0x14, 0x00);  // double-word addressing off
  crtc(0x17, 0xE3);  // byte mode
  crtc(0x13, 64);    // 128 bytes per row
  // Pixel (x, y) of a 512-wide screen: plane x & 3, offset y * 128 + x / 4.
  auto put = [&](int x, int y, Byte c) { m.vga().plane(x & 3)[y * 128 + x / 4] = c; };
  put(0, 200, 1);
  put(1, 200, 2);
  put(6, 201, 3);
  put(320, 200, 4);
  crtc(0x0C, 0x64);  // start 6400h = row 200
  crtc(0x0D, 0x00);
  Refresh r = compose();
  EXPECT_EQ(r.start_address, 0x6400);
  EXPECT_EQ(r.pixels[0], 1);
  EXPECT_EQ(r.pixels[1], 2);
  EXPECT_EQ(r.pixels[320 + 6], 3);
  // Panning by 2 (one pixel in 256-colour mode) shifts the picture left by one.
  inp(0x3DA);
  outp(0x3C0, 0x13);
  outp(0x3C0, 2);
  outp(0x3C0, 0x20);
  r = compose();
  EXPECT_EQ(r.pixels[0], 2);
  EXPECT_EQ(r.pixels[320 + 5], 3);
  EXPECT_EQ(r.pixels[319], 4);
}

TEST_F(MachineTest, AttributeFlipFlopAndPaletteAddressSource) {
  set_mode(0x13);
  vram::write8(0, 5);
  vram::write8(2, 6);
  inp(0x3DA);         // index state
  outp(0x3C0, 0x13);  // index 13h, palette address source clear: the picture goes black
  EXPECT_TRUE(m.vga().attribute_expects_data());
  Refresh r = compose();
  EXPECT_EQ(r.pixels[0], 0);
  EXPECT_EQ(r.dac[5], (DacEntry{0, 0, 0}));
  outp(0x3C0, 0x04);  // data
  EXPECT_EQ(m.vga().attribute(0x13), 0x04);
  inp(0x3DA);
  outp(0x3C0, 0x20);  // index again after the reset, picture back on
  EXPECT_TRUE(m.vga().palette_address_source());
  EXPECT_EQ(compose().pixels[0], 6);  // panned by two pixels
}

TEST_F(MachineTest, RetraceBitFollowsTheRasterAndPollingJumpsToEdges) {
  const Dots retrace_start = dots_per_refresh - retrace_dots;
  EXPECT_FALSE(RasterClock::in_retrace_at(0));
  EXPECT_TRUE(RasterClock::in_retrace_at(retrace_start));
  EXPECT_FALSE(RasterClock::in_retrace_at(dots_per_refresh));
  EXPECT_EQ(RasterClock::next_edge_after(0), retrace_start);
  EXPECT_EQ(RasterClock::next_edge_after(retrace_start), dots_per_refresh);

  int reads = 0;
  while (!(inp(0x3DA) & 0x08)) ++reads;
  EXPECT_EQ(m.clock().now(), retrace_start);
  EXPECT_LE(reads, 3);  // a wait is a handful of reads, never a spin
}

TEST_F(MachineTest, WaitsReturnAtTheRightEdges) {
  const Dots refresh = dots_per_refresh;
  const Dots retrace_start = refresh - retrace_dots;
  // In the middle of a retrace: a wait for its start returns at the following retrace.
  while (!(inp(0x3DA) & 0x08)) {
  }
  ASSERT_EQ(m.clock().now(), retrace_start);
  while (inp(0x3DA) & 0x08) {
  }
  while (!(inp(0x3DA) & 0x08)) {
  }
  EXPECT_EQ(m.clock().now(), retrace_start + refresh);
  // In a retrace: a wait for its end returns when this one ends.
  while (!(inp(0x3DA) & 0x08)) {
  }
  while (inp(0x3DA) & 0x08) {
  }
  EXPECT_EQ(m.clock().now(), 2 * refresh);
}

class Capture : public FrontEnd {
 public:
  void mode_set(VideoMode mode) override { modes.push_back(mode); }
  void refresh(const Refresh& r) override { starts.push_back(r.start_address); }
  std::vector<VideoMode> modes;
  std::vector<Word> starts;
};

TEST_F(MachineTest, StartAddressIsLatchedAtRetraceStartAndShownAtItsEnd) {
  Capture capture;
  m.attach(&capture);
  set_mode(0x13);
  auto wait_retrace = [] {
    while (inp(0x3DA) & 0x08) {
    }
    while (!(inp(0x3DA) & 0x08)) {
    }
  };
  auto wait_display = [] {
    while (!(inp(0x3DA) & 0x08)) {
    }
    while (inp(0x3DA) & 0x08) {
    }
  };
  crtc(0x0C, 0x11);
  wait_retrace();    // latched: 1100h
  crtc(0x0C, 0x22);  // too late for this retrace
  wait_display();
  wait_display();
  ASSERT_EQ(capture.starts.size(), 2u);
  EXPECT_EQ(capture.starts[0], 0x1100);
  EXPECT_EQ(capture.starts[1], 0x2200);
}

// Takes only the refreshes whose numbers it lists; the others must not reach it.
class Choosy : public FrontEnd {
 public:
  explicit Choosy(std::vector<std::uint64_t> wanted) : wanted_(std::move(wanted)) {}
  void mode_set(VideoMode) override {}
  bool wants_refresh() override {
    ++asked;
    return next_ < wanted_.size() && wanted_[next_] == asked;
  }
  void refresh(const Refresh& r) override {
    ++next_;
    numbers.push_back(r.number);
    first_pixels.push_back(r.pixels[0]);
  }
  std::uint64_t asked = 0;
  std::vector<std::uint64_t> numbers;
  std::vector<Byte> first_pixels;

 private:
  std::vector<std::uint64_t> wanted_;
  std::size_t next_ = 0;
};

TEST_F(MachineTest, DeclinedRefreshesAreCountedButNotHandedOver) {
  Choosy front_end({2, 5});
  m.attach(&front_end);
  set_mode(0x13);
  for (Byte n = 1; n <= 6; ++n) {
    vram::write8(0, n);  // pixel (0, 0) shows the refresh's own number
    while (!(inp(0x3DA) & 0x08)) {
    }
    while (inp(0x3DA) & 0x08) {
    }
  }
  EXPECT_EQ(front_end.asked, 6u);
  EXPECT_EQ(m.refreshes(), 6u);
  EXPECT_EQ(front_end.numbers, (std::vector<std::uint64_t>{2, 5}));
  EXPECT_EQ(front_end.first_pixels, (std::vector<Byte>{2, 5}));
}

// The adapter keeps the Map Mask decoded for its writes; however the sequencer is loaded, a
// write reaches exactly the planes its registers enable.
TEST_F(MachineTest, WritesFollowTheMapMaskHoweverItIsLoaded) {
  enum class Load { word_port, byte_ports, word_port_then_other_index, undecoded_index };
  set_mode(0x13);
  unchain();
  for (const Load load : {Load::word_port, Load::byte_ports, Load::word_port_then_other_index,
                          Load::undecoded_index}) {
    for (Byte mask = 0; mask < 16; ++mask) {
      for (int p = 0; p < 4; ++p) m.vga().plane(p)[500] = 0xEE;
      switch (load) {
        case Load::word_port:
          map_mask(mask);
          break;
        case Load::byte_ports:
          outp(0x3C4, 0x02);
          outp(0x3C5, static_cast<Byte>(0xF0 | mask));  // the high bits decode no plane
          break;
        case Load::word_port_then_other_index:
          map_mask(mask);
          outpw(0x3C4, 0x0300);  // reset register: the mask stays
          break;
        case Load::undecoded_index:
          map_mask(mask);
          outpw(0x3C4, 0x0F07);  // no such register: nothing changes
          break;
      }
      vram::write8(500, 0x21);
      for (int p = 0; p < 4; ++p) {
        ASSERT_EQ(m.vga().plane(p)[500], (mask >> p) & 1 ? 0x21 : 0xEE)
            << "mask " << int{mask} << " plane " << p << " load " << static_cast<int>(load);
      }
    }
  }
  // Chain 4 back on through the memory-mode register: offset 501 is plane 1 again.
  map_mask(0x0F);
  outp(0x3C4, 0x04);
  outp(0x3C5, static_cast<Byte>(inp(0x3C5) | 0x08));
  vram::write8(501, 0x33);
  EXPECT_EQ(m.vga().plane(1)[500], 0x33);
  EXPECT_EQ(m.vga().plane(0)[500], 0x21);
}

TEST_F(MachineTest, ModeSetsClearAndReportToTheFrontEnd) {
  Capture capture;
  m.attach(&capture);
  set_mode(0x13);
  EXPECT_EQ(m.mode(), VideoMode::graphics320x200);
  EXPECT_EQ(m.vga().dac()[15], (DacEntry{63, 63, 63}));
  EXPECT_EQ(m.vga().dac()[255], (DacEntry{0, 0, 0}));
  EXPECT_EQ(m.vga().dac()[32], (DacEntry{0, 0, 63}));
  vram::write8(10, 1);
  set_mode(0x03);
  EXPECT_EQ(m.mode(), VideoMode::text80x25);
  EXPECT_EQ(m.cursor_column(), 0);
  EXPECT_EQ(m.cursor_row(), 0);
  for (Word cell : m.text_cells()) ASSERT_EQ(cell & 0xFF, ' ');
  set_mode(0x13);
  EXPECT_EQ(m.vga().plane(2)[8], 0);
  EXPECT_EQ(capture.modes, (std::vector<VideoMode>{VideoMode::graphics320x200, VideoMode::text80x25,
                                                   VideoMode::graphics320x200}));
}

TEST_F(MachineTest, DacServicesMoveExactlyTheEntriesAsked) {
  std::array<Byte, 12> table = {1, 2, 3, 4, 5, 6, 7, 8, 9, 63, 62, 61};
  Registers r;
  r.ax = 0x1012;
  r.bx = 254;
  r.cx = 3;  // wraps from 255 to 0
  r.es_dx = table;
  intr(0x10, r);
  EXPECT_EQ(m.vga().dac()[254], (DacEntry{1, 2, 3}));
  EXPECT_EQ(m.vga().dac()[255], (DacEntry{4, 5, 6}));
  EXPECT_EQ(m.vga().dac()[0], (DacEntry{7, 8, 9}));

  r.ax = 0x1012;
  r.bx = 10;
  r.cx = 100;  // more than the table holds: only its 4 entries move
  intr(0x10, r);
  EXPECT_EQ(m.vga().dac()[13], (DacEntry{63, 62, 61}));

  r = {};
  r.ax = 0x1010;
  r.bx = 7;
  r.dx = 0xFF00;  // red 0FFh keeps its six bits
  r.cx = 0x0102;
  intr(0x10, r);
  EXPECT_EQ(m.vga().dac()[7], (DacEntry{63, 1, 2}));
}

TEST_F(MachineTest, RefreshControlBlanksThePicture) {
  set_mode(0x13);
  vram::write8(0, 9);
  Registers r;
  r.ax = 0x1201;
  r.bx = 0x36;
  intr(0x10, r);
  EXPECT_EQ(compose().pixels[0], 0);
  r.ax = 0x1200;
  intr(0x10, r);
  EXPECT_EQ(compose().pixels[0], 9);
}

TEST(KeyboardTest, PeekTakesNothingAndAFullBufferDropsKeystrokes) {
  Keyboard k;
  EXPECT_FALSE(k.peek());
  for (int i = 0; i < Keyboard::capacity; ++i) EXPECT_TRUE(k.push(static_cast<Keystroke>(i + 1)));
  EXPECT_FALSE(k.push(99));
  EXPECT_EQ(k.peek(), 1);
  EXPECT_EQ(k.peek(), 1);
  EXPECT_EQ(k.contents().size(), 15u);
  EXPECT_EQ(k.take(), 1);
  EXPECT_TRUE(k.push(16));
  EXPECT_EQ(k.contents().back(), 16);
}

TEST_F(MachineTest, KeystrokeStatusReportsWithoutRemoving) {
  Registers r;
  r.ax = 0x0100;
  intr(0x16, r);
  EXPECT_TRUE(r.zero_flag);
  m.keyboard().push(0x1E61);
  r.ax = 0x0100;
  intr(0x16, r);
  EXPECT_FALSE(r.zero_flag);
  EXPECT_EQ(r.ax, 0x1E61);
  EXPECT_EQ(m.keyboard().contents().size(), 1u);
}

// Every 6-bit level against the rule, worked out here in floating point: the nearest 8-bit
// level to v x 255 / 63, black and full at the ends, each level above the one before. The
// tests' own table (dac_levels.h), which the front ends' pictures are checked against, too.
TEST(DacScaling, EverySixBitLevelIsTheNearestEightBitLevel) {
  EXPECT_EQ(dac_to_8bit(0), 0);
  EXPECT_EQ(dac_to_8bit(32), 130);
  EXPECT_EQ(dac_to_8bit(63), 255);
  EXPECT_EQ(dac_to_8bit(1), 4);
  for (int v = 0; v < 64; ++v) {
    SCOPED_TRACE(v);
    const double exact = v * 255.0 / 63.0;
    EXPECT_LE(std::abs(dac_to_8bit(Byte(v)) - exact), 0.5);
    EXPECT_EQ(dac_to_8bit(Byte(v)), std::lround(exact));
    EXPECT_EQ(test::dac_levels[static_cast<std::size_t>(v)], std::lround(exact));
    if (v > 0) {
      EXPECT_GT(dac_to_8bit(Byte(v)), dac_to_8bit(Byte(v - 1)));
    }
  }
}

}  // namespace
}  // namespace quor::pc

namespace quor::pc {
namespace {

struct FillCase {
  Word offset, value, count;
  Byte mask;
  bool chain4;
};

class StringStoreTest : public ::testing::TestWithParam<FillCase> {};

// A string store leaves memory exactly as the same 16-bit writes made one by one.
TEST_P(StringStoreTest, EqualsItsWordWrites) {
  const FillCase c = GetParam();
  Machine one_by_one, at_once;
  for (Machine* m : {&one_by_one, &at_once}) {
    const InstalledMachine installed(*m);
    Registers r;
    r.ax = 0x13;
    intr(0x10, r);
    if (!c.chain4) {
      outp(0x3C4, 0x04);
      outp(0x3C5, 0x06);
    }
    for (int p = 0; p < 4; ++p) m->vga().plane(p).fill(static_cast<Byte>(0x40 + p));
    outpw(0x3C4, static_cast<Word>(c.mask << 8 | 0x02));
  }
  {
    const InstalledMachine installed(one_by_one);
    Word offset = c.offset;
    for (Word i = 0; i < c.count; ++i, offset = static_cast<Word>(offset + 2)) {
      vram::write16(offset, c.value);
    }
  }
  {
    const InstalledMachine installed(at_once);
    vram::fill16(c.offset, c.value, c.count);
  }
  for (int p = 0; p < 4; ++p) {
    const VgaAdapter::Plane want = one_by_one.vga().plane(p);
    const VgaAdapter::Plane got = at_once.vga().plane(p);
    ASSERT_EQ(want, got) << "plane " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringStoreTest,
    ::testing::Values(FillCase{0, 0, 32767, 0x0F, false},        // the start-up clear
                      FillCase{25600, 0x0707, 40, 0x0F, false},  // a back-page row
                      FillCase{65530, 0x0909, 5, 0x0F, false},   // wraps to offset 0
                      FillCase{65535, 0x0505, 2, 0x0F, false},   // odd start at the end
                      FillCase{100, 0x1234, 9, 0x0F, false},     // two different bytes
                      FillCase{100, 0x0303, 9, 0x05, false},     // two planes only
                      FillCase{100, 0x0303, 9, 0x0F, true},      // chained
                      FillCase{7, 0x0101, 0, 0x0F, false}));     // nothing

}  // namespace
}  // namespace quor::pc

namespace quor::pc {
namespace {

struct MaskedRunCase {
  const char* name;
  Word offset, count;
  int first_plane;
  std::vector<Byte> planes;  // the flags, one a pixel from plane first_plane of the first group
  bool chain4;
};
void PrintTo(const MaskedRunCase& c, std::ostream* os) {
  *os << c.name;
}

// Flags with holes: zero where k % 3 == 1, so that every group gets a mask of its own.
std::vector<Byte> holed(std::size_t n) {
  std::vector<Byte> flags(n);
  for (std::size_t k = 0; k < n; ++k) flags[k] = static_cast<Byte>(k % 3 == 1 ? 0 : 1 + k % 5);
  return flags;
}

class MaskedRunTest : public ::testing::TestWithParam<MaskedRunCase> {};

// A run leaves the planes and the sequencer exactly as its Map Mask loads and byte writes made
// one by one, and a traced run records those accesses.
TEST_P(MaskedRunTest, EqualsItsPortAndByteWrites) {
  const MaskedRunCase& c = GetParam();
  Machine one_by_one, at_once, traced;
  for (Machine* m : {&one_by_one, &at_once, &traced}) {
    const InstalledMachine installed(*m);
    Registers r;
    r.ax = 0x13;
    intr(0x10, r);
    if (!c.chain4) {
      outp(0x3C4, 0x04);
      outp(0x3C5, 0x06);
    }
    for (int p = 0; p < 4; ++p) m->vga().plane(p).fill(static_cast<Byte>(0x40 + p));
    outp(0x3C4, 0x01);  // another index selected before the run
  }
  BusTrace want;
  {
    const InstalledMachine installed(one_by_one);
    for (Word i = 0; i < c.count; ++i) {
      const auto mask = static_cast<Word>(VgaAdapter::run_map_mask(c.planes, c.first_plane, i));
      const auto offset = static_cast<Word>(c.offset + i);
      outpw(0x3C4, static_cast<Word>(mask << 8 | 0x02));
      vram::write8(offset, 0x9C);
      want.push_back({BusAccess::Kind::port_out, 16, 0x3C4, static_cast<Word>(mask << 8 | 0x02)});
      want.push_back({BusAccess::Kind::memory_write, 8, offset, 0x9C});
    }
  }
  {
    const InstalledMachine installed(at_once);
    vram::write8_under_map_masks(c.offset, 0x9C, c.count, c.first_plane, c.planes);
  }
  BusTrace bus;
  {
    const InstalledMachine installed(traced);
    traced.trace_bus(&bus);
    vram::write8_under_map_masks(c.offset, 0x9C, c.count, c.first_plane, c.planes);
    traced.trace_bus(nullptr);
  }
  EXPECT_EQ(bus, want);
  for (Machine* m : {&at_once, &traced}) {
    for (int p = 0; p < 4; ++p) {
      const VgaAdapter::Plane expected = one_by_one.vga().plane(p);
      const VgaAdapter::Plane got = m->vga().plane(p);
      ASSERT_EQ(got, expected) << "plane " << p;
    }
    EXPECT_EQ(m->vga().port_read(0x3C4), one_by_one.vga().port_read(0x3C4));
    EXPECT_EQ(m->vga().sequencer(0x02), one_by_one.vga().sequencer(0x02));
  }
  // The last mask is the one later writes go through.
  for (Machine* m : {&one_by_one, &at_once}) {
    const InstalledMachine installed(*m);
    vram::write8(7, 0x5D);
  }
  for (int p = 0; p < 4; ++p) EXPECT_EQ(at_once.vga().plane(p)[7], one_by_one.vga().plane(p)[7]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaskedRunTest,
    ::testing::Values(MaskedRunCase{"AWholeRowFromPlane0", 25600, 80, 0, holed(320), false},
                      MaskedRunCase{"FromPlane1PastTheFlags", 1000, 27, 1, holed(100), false},
                      MaskedRunCase{"FromPlane2", 1000, 30, 2, holed(400), false},
                      MaskedRunCase{"FromPlane3ShorterThanSixteen", 99, 3, 3, holed(9), false},
                      MaskedRunCase{"OneGroup", 5, 1, 2, {0, 7}, false},
                      MaskedRunCase{"AcrossTheWindowsEnd", 65530, 12, 1, holed(47), false},
                      MaskedRunCase{"NoFlagSet", 300, 20, 0, std::vector<Byte>(80), false},
                      MaskedRunCase{"AllFlagsSet", 300, 20, 0, std::vector<Byte>(80, 1), false},
                      MaskedRunCase{"Chained", 400, 9, 1, holed(35), true},
                      MaskedRunCase{"Nothing", 400, 0, 0, holed(4), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quor::pc

namespace quor::pc {
namespace {

// Mode 13h, unchained unless asked, every plane filled with a byte of its own, the Map Mask as
// given: what the batched writes below start from.
void prepare(Machine& m, bool chain4, Byte mask) {
  const InstalledMachine installed(m);
  Registers r;
  r.ax = 0x13;
  intr(0x10, r);
  if (!chain4) {
    outp(0x3C4, 0x04);
    outp(0x3C5, 0x06);
  }
  for (int p = 0; p < 4; ++p) m.vga().plane(p).fill(static_cast<Byte>(0x40 + p));
  outpw(0x3C4, static_cast<Word>(mask << 8 | 0x02));
}

void expect_same_planes(const Machine& got, const Machine& want) {
  for (int p = 0; p < 4; ++p) {
    const VgaAdapter::Plane expected = want.vga().plane(p);
    const VgaAdapter::Plane actual = got.vga().plane(p);
    ASSERT_EQ(actual, expected) << "plane " << p;
  }
  EXPECT_EQ(got.vga().port_read(0x3C4), want.vga().port_read(0x3C4));
  EXPECT_EQ(got.vga().sequencer(0x02), want.vga().sequencer(0x02));
}

// The accesses a batch stands for, made one by one and recorded, then the batch made untraced
// and traced: the planes agree, and the traced batch records those accesses.
template <typename OneByOne, typename Batch>
void expect_batch_equals_its_accesses(bool chain4, Byte mask, OneByOne one_by_one_accesses,
                                      Batch batch) {
  Machine one_by_one, at_once, traced;
  for (Machine* m : {&one_by_one, &at_once, &traced}) prepare(*m, chain4, mask);
  BusTrace want, bus;
  {
    const InstalledMachine installed(one_by_one);
    one_by_one.trace_bus(&want);
    one_by_one_accesses();
    one_by_one.trace_bus(nullptr);
  }
  {
    const InstalledMachine installed(at_once);
    batch();
  }
  {
    const InstalledMachine installed(traced);
    traced.trace_bus(&bus);
    batch();
    traced.trace_bus(nullptr);
  }
  EXPECT_EQ(bus, want);
  expect_same_planes(at_once, one_by_one);
  expect_same_planes(traced, one_by_one);
}

struct ColumnCase {
  const char* name;
  Word offset, stride;
  std::vector<Byte> values;
  Byte mask;
  bool chain4;
};
void PrintTo(const ColumnCase& c, std::ostream* os) {
  *os << c.name;
}

class ColumnTest : public ::testing::TestWithParam<ColumnCase> {};

// The column's Map Mask load and byte writes, then a write of its own through the mask the
// column left, which the planes show.
TEST_P(ColumnTest, EqualsItsMapMaskLoadAndByteWritesOfTheNonZeroValues) {
  const ColumnCase& c = GetParam();
  const Byte mask_before = c.mask == 0x0F ? 0x03 : 0x0F;
  expect_batch_equals_its_accesses(
      c.chain4, mask_before,
      [&c] {
        outp(0x3C4, 0x01);  // another index selected before the column
        outpw(0x3C4, static_cast<Word>(c.mask << 8 | 0x02));
        for (std::size_t i = 0; i < c.values.size(); ++i) {
          if (c.values[i] != 0)
            vram::write8(static_cast<Word>(c.offset + i * c.stride), c.values[i]);
        }
        vram::write8(5, 0x5D);
      },
      [&c] {
        outp(0x3C4, 0x01);
        vram::write8_nonzero_at_stride_under_map_mask(c.offset, c.stride, c.mask, c.values);
        vram::write8(5, 0x5D);
      });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnTest,
    ::testing::Values(
        ColumnCase{"EightInPlane0", 1000, 128, {1, 0, 3, 4, 0, 0, 7, 8}, 0x01, false},
        ColumnCase{"EightInPlane3", 1000, 160, {0, 2, 3, 0, 5, 6, 0, 8}, 0x08, false},
        ColumnCase{"AllZero", 500, 128, std::vector<Byte>(8), 0x04, false},
        ColumnCase{"ThreeOnly", 7, 128, {9, 9, 9}, 0x02, false},
        ColumnCase{"EightThenFour", 2000, 128, {1, 0, 2, 0, 3, 0, 4, 0, 5, 6, 0, 7}, 0x08, false},
        ColumnCase{"AcrossTheWindowsEnd", 65300, 128, {1, 2, 3, 4, 5}, 0x02, false},
        ColumnCase{"LastByteAtTheEnd", 65535 - 7 * 128, 128, {1, 2, 3, 4, 5, 6, 7, 8}, 0x04, false},
        ColumnCase{"TwoPlanes", 300, 128, {1, 0, 3, 4, 5, 0, 7, 8}, 0x05, false},
        ColumnCase{"NoPlane", 300, 128, {1, 2}, 0x00, false},
        ColumnCase{"MaskBitsAboveThePlanes", 300, 128, {1, 0, 3}, 0x32, false},
        ColumnCase{"Chained", 301, 320, {1, 0, 3, 4}, 0x0F, true},
        ColumnCase{"Nothing", 300, 128, {}, 0x01, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RowsCase {
  const char* name;
  Word offset;
  Byte value;
  Word width, rows, stride;
  Byte mask;
  bool chain4;
};
void PrintTo(const RowsCase& c, std::ostream* os) {
  *os << c.name;
}

class RowsFillTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(RowsFillTest, EqualsItsWordWritesAndTheOddByte) {
  const RowsCase& c = GetParam();
  expect_batch_equals_its_accesses(
      c.chain4, c.mask,
      [&c] {
        Word row = c.offset;
        for (Word r = 0; r < c.rows; ++r, row = static_cast<Word>(row + c.stride)) {
          for (Word i = 0; i < c.width / 2; ++i) {
            vram::write16(static_cast<Word>(row + 2 * i), static_cast<Word>(c.value * 0x0101));
          }
          if (c.width & 1) vram::write8(static_cast<Word>(row + c.width - 1), c.value);
        }
      },
      [&c] { vram::fill_rows(c.offset, c.value, c.width, c.rows, c.stride); });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowsFillTest,
    ::testing::Values(RowsCase{"TheBackPage", 25600, 0, 80, 200, 128, 0x0F, false},
                      RowsCase{"OddWidth", 130, 7, 13, 5, 128, 0x0F, false},
                      RowsCase{"NarrowerThanSixteenBytes", 130, 7, 3, 4, 160, 0x0F, false},
                      RowsCase{"OneByteRows", 130, 7, 1, 3, 128, 0x0F, false},
                      RowsCase{"RowsOverlapping", 1000, 9, 40, 6, 16, 0x0F, false},
                      RowsCase{"LastRowAcrossTheWindowsEnd", 65000, 5, 80, 5, 128, 0x0F, false},
                      RowsCase{"LastRowToTheWindowsEnd", 65536 - 80 - 4 * 128, 5, 80, 5, 128, 0x0F,
                               false},
                      RowsCase{"SomePlanes", 1000, 9, 40, 6, 128, 0x0A, false},
                      RowsCase{"Chained", 1000, 9, 40, 6, 128, 0x0F, true},
                      RowsCase{"NoRows", 1000, 9, 40, 0, 128, 0x0F, false},
                      RowsCase{"NoWidth", 1000, 9, 0, 3, 128, 0x0F, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quor::pc
