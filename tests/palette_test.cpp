#include "effects/palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "machine/default_palette.h"
#include "machine/machine.h"
#include "video/vga13asm.h"

namespace quor {
namespace {

class Palette : public ::testing::Test {
 protected:
  void SetUp() override {
    init13h_a(512);
    initpal();
  }

  // DAC registers first..last hold pal's entries.
  void expect_dac_holds_pal(int first, int last) {
    for (int e = first; e <= last; ++e) {
      const Tcol& c = pal[e];
      EXPECT_EQ(m.vga().dac()[e], (pc::DacEntry{c.r, c.g, c.b})) << "register " << e;
    }
  }

  pc::Machine m;
  pc::InstalledMachine installed{m};
};

TEST_F(Palette, GradientEndsAndJoins) {
  struct Case {
    int e;
    Tcol expected;
  };
  const Case cases[] = {{0, {0, 0, 0}},     {1, {63, 63, 63}},  {63, {1, 1, 1}},
                        {64, {0, 0, 0}},    {65, {13, 10, 55}}, {80, {58, 10, 10}},
                        {81, {58, 10, 10}}, {97, {10, 10, 58}}, {98, {44, 32, 46}},
                        {192, {10, 0, 42}}, {255, {9, 21, 40}}};
  for (const Case& c : cases) EXPECT_EQ(pal[c.e], c.expected) << "entry " << c.e;
}

TEST_F(Palette, RingHasNoSeam) {
  for (int e = 65; e <= 97; ++e) {
    EXPECT_EQ(pal[e].g, 10) << "entry " << e;
    EXPECT_EQ(pal[e].r + pal[e].b, 68) << "entry " << e;
    const Tcol& next = pal[e == 97 ? 65 : e + 1];
    EXPECT_EQ(std::abs(next.r - pal[e].r), e == 80 ? 0 : 3) << "entry " << e;
  }
}

TEST_F(Palette, ThirtyThreeCyclesRotateTheRingAndRestoreIt) {
  const Tpalette built = pal;
  for (int f = 1; f <= 33; ++f) {
    ColorCycle(65, 32);
    for (int m = 0; m <= 32; ++m) {
      ASSERT_EQ(pal[65 + m], built[65 + (m + f) % 33]) << "cycle " << f << ", entry " << 65 + m;
    }
    for (int e = 0; e <= 64; ++e) ASSERT_EQ(pal[e], built[e]) << "cycle " << f;
    for (int e = 98; e <= 255; ++e) ASSERT_EQ(pal[e], built[e]) << "cycle " << f;
  }
  EXPECT_EQ(pal, built);
}

TEST_F(Palette, InitpalLoadsRegisters0To254AndCyclingNeverWrites255) {
  expect_dac_holds_pal(0, 254);
  const pc::DacEntry mode_set_colour = pc::default_256_colour_palette()[255];
  EXPECT_EQ(m.vga().dac()[255], mode_set_colour);
  for (int f = 1; f <= 33; ++f) ColorCycle(65, 32);
  EXPECT_EQ(m.vga().dac()[255], mode_set_colour);
}

TEST_F(Palette, OneCycleLoads65To96ButNot97) {
  ColorCycle(65, 32);
  EXPECT_EQ(pal[97], (Tcol{13, 10, 55}));
  EXPECT_EQ(m.vga().dac()[97], (pc::DacEntry{10, 10, 58}));
  expect_dac_holds_pal(65, 96);
  EXPECT_EQ(m.vga().dac()[64], (pc::DacEntry{0, 0, 0}));
}

// Sees each refresh's colour of the ring's first entry.
class RefreshLog : public pc::FrontEnd {
 public:
  void mode_set(pc::VideoMode) override {}
  void refresh(const pc::Refresh& r) override { ring_start.push_back(r.dac[65]); }
  std::vector<pc::DacEntry> ring_start;
};

TEST_F(Palette, TheLoadFollowsTheStartOfARetraceBeforeItsPictureIsComposed) {
  // Called inside a retrace, as the frame loop does right after a page flip, and called
  // during the display period.
  for (const bool in_retrace : {true, false}) {
    SetUp();
    RefreshLog log;
    m.attach(&log);
    setview_a(0, 200);  // returns at the start of a retrace
    if (!in_retrace) WaitForNoVR_a();
    const pc::Dots called = m.clock().now();
    const pc::DacEntry old_colour = log.ring_start.back();
    const std::size_t composed = log.ring_start.size();

    ColorCycle(65, 32);

    // Back at the first retrace start after a display period, start address latched, the
    // DAC loaded, and every picture composed on the way there still in the old colours.
    const pc::Dots edge = pc::RasterClock::next_edge_after(called);
    EXPECT_EQ(m.clock().now(), in_retrace ? pc::RasterClock::next_edge_after(edge) : edge);
    EXPECT_TRUE(m.clock().in_retrace());
    EXPECT_EQ(m.vga().latched_start_address(), 25600);
    ASSERT_EQ(log.ring_start.size(), composed + (in_retrace ? 1 : 0));
    EXPECT_EQ(log.ring_start.back(), old_colour);
    expect_dac_holds_pal(65, 96);
    // The picture composed at the end of this retrace is the first in the new colours.
    WaitForNoVR_a();
    ASSERT_EQ(log.ring_start.size(), composed + (in_retrace ? 2 : 1));
    EXPECT_EQ(log.ring_start.back(), (pc::DacEntry{pal[65].r, pal[65].g, pal[65].b}));
    m.attach(nullptr);
  }
}

TEST_F(Palette, CallsOutsideTheContractChangeNothing) {
  const Tpalette built = pal;
  struct Case {
    Byte s, nr;
  };
  const pc::Dac dac = m.vga().dac();
  const pc::Dots now = m.clock().now();
  for (const Case& c : {Case{65, 0}, Case{200, 56}, Case{255, 1}, Case{255, 255}}) {
    ColorCycle(c.s, c.nr);
    EXPECT_EQ(pal, built) << "s " << int(c.s) << ", nr " << int(c.nr);
  }
  EXPECT_EQ(m.vga().dac(), dac);
  EXPECT_EQ(m.clock().now(), now);  // no retrace wait either
}

}  // namespace
}  // namespace quor
