#pragma once
// What a window shows beside what a recording holds: 320x200 pictures of 0xRRGGBB.

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "virtual_display.h"

namespace quor::test {

using Picture = std::vector<std::uint32_t>;  // 320x200 of 0xRRGGBB

inline Picture read_png(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
  Picture picture(rgb.size() / 3);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    picture[i] =
        std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  return picture;
}

// The refresh-NNNNN.png pictures of a recording made with --every-refresh, in order.
inline std::vector<Picture> read_refreshes(const std::filesystem::path& folder) {
  std::vector<Picture> refreshes;
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "refresh-%05d.png", n);
    const auto file = folder / name;
    if (!std::filesystem::exists(file)) break;
    refreshes.push_back(read_png(file));
  }
  return refreshes;
}

// The 320x200 picture back from a window that shows it whole: the colour at the centre of
// each VGA pixel's block, where neither the enlargement nor the filter mixes in a neighbour.
inline Picture scaled_back(const Screenshot& shot) {
  Picture picture;
  for (int row = 0; row < 200; ++row) {
    for (int column = 0; column < 320; ++column) {
      picture.push_back(
          shot.at((2 * column + 1) * shot.width / 640, (2 * row + 1) * shot.height / 400));
    }
  }
  return picture;
}

}  // namespace quor::test
