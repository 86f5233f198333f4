// Mode set, display start and the DAC transfers of the video layer, on the software PC.

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "video/vga13asm.h"

namespace quor {
namespace {

using pc::BusAccess;

// Runs the video routines against a software PC and checks what they leave in the VGA registers,
// the DAC, the clock and the module's own variables. The routines take no machine argument, so
// each test gets a fresh machine and an installer object declared after it, which is therefore
// built after it and destroyed before it. Tests start with init13h_a, because later calls depend
// on the line pitch it stores in LineBytes. Where the order of port accesses matters, a bus trace
// is attached and compared as a whole list.
class Vga13Test : public ::testing::Test {
 protected:
  pc::Machine m;
  pc::InstalledMachine installed{m};
};

struct WidthCase {
  Word requested;
  Word width;
};

class InitWidthTest : public Vga13Test, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(InitWidthTest, WidthIsRoundedAndClamped) {
  init13h_a(GetParam().requested);
  const Word w = GetParam().width;
  EXPECT_EQ(VirtWidth, w);
  EXPECT_EQ(LineBytes, w / 4);
  EXPECT_EQ(PelPan, 0);
  // Register 13h counts in units of two bytes here, and a byte holds four pixels in each plane:
  // 512 pixels give LineBytes 128 and a register value of 64.
  EXPECT_EQ(m.vga().crtc(0x13), w / 8);
  // Drawing and display agree on the row pitch.
  EXPECT_EQ(2 * m.vga().crtc(0x13), LineBytes);
}

// Widths round down to a multiple of 8 and stay within 320 to 1304: 327 becomes 320, 1311 becomes
// 1304, and 65535 is taken as a large unsigned value, not as -1.
INSTANTIATE_TEST_SUITE_P(Widths, InitWidthTest,
                         ::testing::Values(WidthCase{512, 512}, WidthCase{0, 320},
                                           WidthCase{100, 320}, WidthCase{327, 320},
                                           WidthCase{328, 328}, WidthCase{1304, 1304},
                                           WidthCase{1311, 1304}, WidthCase{1312, 1304},
                                           WidthCase{65535, 1304}));

TEST_F(Vga13Test, InitSetsUnchainedByteModeWithReadModifyWrites) {
  pc::BusTrace trace;
  m.trace_bus(&trace);
  init13h_a(512);
  EXPECT_EQ(m.mode(), pc::VideoMode::graphics320x200);
  EXPECT_EQ(m.vga().sequencer(0x04), 0x06);  // 0Eh with chain 4 cleared
  EXPECT_EQ(m.vga().crtc(0x14), 0x00);       // 40h with double-word cleared
  EXPECT_EQ(m.vga().crtc(0x17), 0xE3);       // A3h with byte mode set
  using K = BusAccess::Kind;
  // The first three registers are read and changed so their other bits survive; the pitch is
  // written outright, as 512 / 8 = 64.
  const pc::BusTrace expected = {
      {K::port_out, 8, 0x3C4, 0x04}, {K::port_in, 8, 0x3C5, 0x0E}, {K::port_out, 8, 0x3C5, 0x06},
      {K::port_out, 8, 0x3D4, 0x14}, {K::port_in, 8, 0x3D5, 0x40}, {K::port_out, 8, 0x3D5, 0x00},
      {K::port_out, 8, 0x3D4, 0x17}, {K::port_in, 8, 0x3D5, 0xA3}, {K::port_out, 8, 0x3D5, 0xE3},
      {K::port_out, 8, 0x3D4, 0x13}, {K::port_out, 8, 0x3D5, 64},
  };
  EXPECT_EQ(trace, expected);
}

// With LineBytes 128, start is y * 128 + x / 4, kept to 16 bits, and pan is twice x mod 4. For y =
// 600, 76800 wraps to 11264; for x = 5, start is 1 and pan 2.
struct ViewCase {
  Word x, y, start;
  Byte pan;
};

class SetviewTest : public Vga13Test, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(SetviewTest, StartAddressAndPanning) {
  init13h_a(512);
  setview_a(GetParam().x, GetParam().y);
  EXPECT_EQ(m.vga().start_address(), GetParam().start);
  EXPECT_EQ(PelPan, GetParam().pan);
  EXPECT_EQ(m.vga().attribute(0x13), GetParam().pan);
  EXPECT_TRUE(m.vga().palette_address_source());
  // The new start was latched at the retrace setview_a waited for.
  EXPECT_TRUE(m.clock().in_retrace());
  EXPECT_EQ(m.vga().latched_start_address(), GetParam().start);
}

INSTANTIATE_TEST_SUITE_P(Views, SetviewTest,
                         ::testing::Values(ViewCase{0, 200, 25600, 0}, ViewCase{5, 0, 1, 2},
                                           ViewCase{3, 1, 128, 6}, ViewCase{0, 600, 11264, 0}));

TEST_F(Vga13Test, SetviewWritesStartInDisplayAndPanningInTheRetrace) {
  init13h_a(512);
  pc::BusTrace trace;
  // Attached after the mode set, so the trace holds setview_a's accesses alone.
  m.trace_bus(&trace);
  setview_a(5, 200);
  std::vector<BusAccess> writes;
  for (const auto& a : trace) {
    // Reads are dropped, so the number made while waiting for the retrace does not matter.
    if (a.kind == BusAccess::Kind::port_out) writes.push_back(a);
  }
  using K = BusAccess::Kind;
  // Start is 200 * 128 + 5 / 4 = 25601, or 6401h. Each word carries the register index in its low
  // byte and the data in its high byte. The last write, 20h, turns the palette back on, without
  // which the screen stays blank.
  const std::vector<BusAccess> expected = {
      {K::port_out, 16, 0x3D4, 0x640C}, {K::port_out, 16, 0x3D4, 0x010D},
      {K::port_out, 8, 0x3C0, 0x13},    {K::port_out, 8, 0x3C0, 0x02},
      {K::port_out, 8, 0x3C0, 0x20},
  };
  EXPECT_EQ(writes, expected);
}

TEST_F(Vga13Test, RetraceWaits) {
  init13h_a(512);
  WaitForVR_a();
  const pc::Dots first = m.clock().now();
  EXPECT_TRUE(m.clock().in_retrace());
  WaitForVR_a();  // called during a retrace: returns at the start of the next one
  EXPECT_EQ(m.clock().now(), first + pc::dots_per_refresh);
  WaitForNoVR_a();  // called during a retrace: returns when it ends
  EXPECT_EQ(m.clock().now(), first + pc::dots_per_refresh + pc::retrace_dots);
  EXPECT_FALSE(m.clock().in_retrace());
}

TEST_F(Vga13Test, SetpaletteOffsetsTheTableAndGetpaletteDoesNot) {
  init13h_a(512);
  Tpalette pal{};
  for (int i = 0; i <= 255; ++i) pal[i] = {Byte(i & 63), Byte((i + 1) & 63), Byte((i + 2) & 63)};
  const pc::DacEntry before255 = m.vga().dac()[255];
  // A count of 255 from entry 0 covers 0 to 254, so entry 255 must keep its old value.
  Setpalette_a(0, 255, pal);
  for (int i = 0; i < 255; ++i) {
    ASSERT_EQ(m.vga().dac()[i], (pc::DacEntry{pal[i].r, pal[i].g, pal[i].b})) << i;
  }
  EXPECT_EQ(m.vga().dac()[255], before255);

  Tpalette other{};
  for (int i = 0; i <= 255; ++i) other[i] = {1, 2, 3};
  // Fills entries 65 to 96; the neighbours 64 and 97 must still hold the first table's colours.
  Setpalette_a(65, 32, other);
  EXPECT_EQ(m.vga().dac()[64], (pc::DacEntry{pal[64].r, pal[64].g, pal[64].b}));
  EXPECT_EQ(m.vga().dac()[65], (pc::DacEntry{1, 2, 3}));
  EXPECT_EQ(m.vga().dac()[96], (pc::DacEntry{1, 2, 3}));
  EXPECT_EQ(m.vga().dac()[97], (pc::DacEntry{pal[97].r, pal[97].g, pal[97].b}));

  Tpalette read{};
  Getpalette_a(65, 32, read);  // lands at the start of the table
  EXPECT_EQ(read[0], (Tcol{1, 2, 3}));
  EXPECT_EQ(read[31], (Tcol{1, 2, 3}));
  // Still zero from the initialisation, which shows that no more than 32 entries were written.
  EXPECT_EQ(read[32], (Tcol{0, 0, 0}));
}

TEST_F(Vga13Test, OneColourAndDisplaySwitches) {
  init13h_a(512);
  Setcolor_a(200, 0x1234, 0x0021, 0x003F);
  // Only the low byte of each word reaches the DAC: 1234h gives 34h.
  EXPECT_EQ(m.vga().dac()[200], (pc::DacEntry{0x34 & 63, 0x21, 0x3F}));
  hidescreen_a();
  EXPECT_TRUE(m.vga().sequencer(0x01) & 0x20);
  showscreen_a();
  EXPECT_FALSE(m.vga().sequencer(0x01) & 0x20);
  Chain4on_a();
  EXPECT_TRUE(m.vga().sequencer(0x04) & 0x08);
  Chain4off_a();
  EXPECT_FALSE(m.vga().sequencer(0x04) & 0x08);
  SetBank_a(0x0102);  // low byte to 3CDh, high byte to 3CEh
  EXPECT_EQ(m.vga().bank(), 0x02);
  EXPECT_EQ(m.vga().port_read(0x3CE), 0x01);
}

TEST_F(Vga13Test, TextmodeLeavesTheModuleStateAlone) {
  init13h_a(512);
  setview_a(5, 0);
  Textmode_A();
  EXPECT_EQ(m.mode(), pc::VideoMode::text80x25);
  // These are program variables, not registers, so they go on describing the 512-pixel view after
  // the switch to text.
  EXPECT_EQ(VirtWidth, 512);
  EXPECT_EQ(LineBytes, 128);
  EXPECT_EQ(PelPan, 2);
}

}  // namespace
}  // namespace quor
