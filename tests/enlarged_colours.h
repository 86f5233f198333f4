#pragma once
// What a whole-number enlargement must show: every pixel of a picture as a block of x by y.

#include <cstdint>
#include <vector>

namespace quor::test {

inline std::vector<std::uint32_t> enlarged(const std::vector<std::uint32_t>& pixels, int width,
                                           int height, int x, int y) {
  std::vector<std::uint32_t> out;
  out.reserve(pixels.size() * static_cast<std::size_t>(x * y));
  for (int row = 0; row < height * y; ++row) {
    for (int column = 0; column < width * x; ++column) {
      out.push_back(pixels[static_cast<std::size_t>(row / y * width + column / x)]);
    }
  }
  return out;
}

// How many pixels of `shown` are not those of `pixels` (width x height) enlarged x by y.
inline std::size_t wrong_when_enlarged(const std::vector<std::uint32_t>& shown,
                                       const std::vector<std::uint32_t>& pixels, int width,
                                       int height, int x, int y) {
  std::size_t wrong = 0;
  for (int row = 0; row < height * y; ++row) {
    for (int column = 0; column < width * x; ++column) {
      wrong += shown[static_cast<std::size_t>(row * width * x + column)] !=
               pixels[static_cast<std::size_t>(row / y * width + column / x)];
    }
  }
  return wrong;
}

}  // namespace quor::test
