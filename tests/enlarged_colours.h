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

}  // namespace quor::test
