#include "effects/palette.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quor {
namespace {

class Palette : public ::testing::Test {
 protected:
  void SetUp() override { initpal(); }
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

TEST_F(Palette, CallsOutsideTheContractChangeNothing) {
  const Tpalette built = pal;
  struct Case {
    Byte s, nr;
  };
  for (const Case& c : {Case{65, 0}, Case{200, 56}, Case{255, 1}, Case{255, 255}}) {
    ColorCycle(c.s, c.nr);
    EXPECT_EQ(pal, built) << "s " << int(c.s) << ", nr " << int(c.nr);
  }
}

}  // namespace
}  // namespace quor
