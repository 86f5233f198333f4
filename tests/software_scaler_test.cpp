// The processor's scaling against the two steps done the plain way: the picture's colours
// looked up, enlarged pixel by pixel, then sampled linearly at each shown pixel's centre.

#include "capture/software_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace quor::capture {
namespace {

using Pixels = std::vector<std::uint32_t>;

Pixels enlarged(const Pixels& picture, Size to) {
  Pixels out;
  for (int y = 0; y < to.h; ++y) {
    for (int x = 0; x < to.w; ++x) {
      out.push_back(picture[static_cast<std::size_t>(y / (to.h / 200) * 320 + x / (to.w / 320))]);
    }
  }
  return out;
}

int channel(std::uint32_t p, int c) {
  return static_cast<int>(p >> (8 * c) & 0xFF);
}

// Channel c of the linear sample of `image` (w x h) at (u, v), in its pixels, edges clamped.
double sample(const Pixels& image, int w, int h, double u, double v, int c) {
  u = std::clamp(u, 0.0, w - 1.0);
  v = std::clamp(v, 0.0, h - 1.0);
  const int x0 = static_cast<int>(u), y0 = static_cast<int>(v);
  const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const double fx = u - x0, fy = v - y0;
  auto at = [&](int x, int y) { return channel(image[static_cast<std::size_t>(y * w + x)], c); };
  return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
         (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
}

TEST(SoftwareScaler, MatchesEnlargingThenSamplingLinearly) {
  // Random indices into random colours: the scaler looks the colours up as it scales.
  std::mt19937 random(3);
  std::array<std::uint32_t, 256> colours;
  for (auto& c : colours) c = 0xFF000000u | (random() & 0xFFFFFF);
  std::vector<Byte> indices(320 * 200);
  Pixels picture;
  for (auto& i : indices) {
    i = static_cast<Byte>(random());
    picture.push_back(colours[i]);
  }
  struct Case {
    Size upscaled, shown;
  };
  SoftwareScaler scaler;
  for (const Case& c : {Case{{320, 200}, {320, 200}}, Case{{960, 800}, {960, 720}},
                        Case{{960, 600}, {800, 600}}, Case{{960, 600}, {700, 525}},
                        Case{{1600, 1200}, {1440, 1080}}, Case{{640, 400}, {640, 400}}}) {
    SCOPED_TRACE(testing::Message() << c.shown.w << "x" << c.shown.h);
    const Pixels big = enlarged(picture, c.upscaled);
    // A wider pitch than the row, as a locked texture may have.
    const int pitch = c.shown.w + 8;
    Pixels out(static_cast<std::size_t>(pitch * c.shown.h), 0x12345678u);
    scaler.scale(indices.data(), colours, c.upscaled, c.shown, out.data(), pitch);
    int worst = 0;
    for (int y = 0; y < c.shown.h; ++y) {
      for (int x = 0; x < c.shown.w; ++x) {
        const double u = (x + 0.5) * c.upscaled.w / c.shown.w - 0.5;
        const double v = (y + 0.5) * c.upscaled.h / c.shown.h - 0.5;
        const std::uint32_t got = out[static_cast<std::size_t>(y * pitch + x)];
        for (int ch = 0; ch < 4; ++ch) {
          const double want = sample(big, c.upscaled.w, c.upscaled.h, u, v, ch);
          worst = std::max(worst, static_cast<int>(std::ceil(std::abs(channel(got, ch) - want))));
        }
      }
      EXPECT_EQ(out[static_cast<std::size_t>(y * pitch + c.shown.w)], 0x12345678u)
          << "wrote past the row";
    }
    // Weights in 1/256 and rounded mixes: within one level for each direction that is filtered.
    EXPECT_LE(worst, 2);
  }
}

}  // namespace
}  // namespace quor::capture
