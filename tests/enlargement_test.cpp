// Whole-number enlargements: which sizes are one, and every index as a block of x by y.

#include "capture/enlargement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "enlarged_colours.h"

namespace quor::capture {
namespace {

TEST(Enlargement, OnlyWholeMultiplesOfTheScreenOnEachSide) {
  struct Case {
    int width, height;
    std::optional<Enlargement> enlargement;
  };
  // The two factors are independent: 1600x1200 is 5 times 320 and 6 times 200. A width of 480 is
  // refused because it is one and a half screens. Zero divides without remainder, so 0x0 needs its
  // own refusal.
  const Case cases[] = {
      {320, 200, Enlargement{1, 1}}, {1600, 1200, Enlargement{5, 6}},
      {640, 200, Enlargement{2, 1}}, {320, 3200, Enlargement{1, 16}},
      {319, 200, std::nullopt},      {480, 200, std::nullopt},
      {320, 300, std::nullopt},      {160, 100, std::nullopt},
      {0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whole_enlargement(c.width, c.height), c.enlargement) << c.width << "x" << c.height;
  }
}

TEST(Enlargement, EveryIndexBecomesABlock) {
  constexpr int width = 5, height = 3;
  std::vector<Byte> pixels(width * height);
  // Fifteen pixels give 0, 17, up to 238, all different and within a Byte, so a pixel taken from
  // the wrong place shows.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<Byte>(i * 17);
  for (const Enlargement e :
       {Enlargement{1, 1}, Enlargement{3, 1}, Enlargement{1, 4}, Enlargement{5, 6}}) {
    SCOPED_TRACE(std::to_string(e.x) + " by " + std::to_string(e.y));
    const std::vector<Byte> out = enlarged(pixels, width, e);
    // The height isn't passed to the tested function. The expected side widens indices to 32 bits
    // because the helper takes colours.
    EXPECT_EQ(std::vector<std::uint32_t>(out.begin(), out.end()),
              test::enlarged(std::vector<std::uint32_t>(pixels.begin(), pixels.end()), width,
                             height, e.x, e.y));
  }
}

}  // namespace
}  // namespace quor::capture
