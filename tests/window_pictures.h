#pragma once
// What a window shows beside what a recording holds: 320x200 pictures of 0xRRGGBB.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "png_image.h"
#include "virtual_display.h"

namespace quor::test {

using Picture = std::vector<std::uint32_t>;  // 320x200 of 0xRRGGBB

// The refresh-NNNNN.png pictures of a recording made with --every-refresh, in order.
inline std::vector<Picture> read_refreshes(const std::filesystem::path& folder) {
  std::vector<Picture> refreshes;
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "refresh-%05d.png", n);
    const auto file = folder / name;
    if (!std::filesystem::exists(file)) break;
    refreshes.push_back(colours_of(read_png(file)));
  }
  return refreshes;
}

struct Area {
  int x, y, w, h;
};

// The 320x200 picture back from the part of a window that shows it: the colour at the centre
// of each VGA pixel's block, where neither the enlargement nor the filter mixes in a neighbour.
inline Picture scaled_back(const Screenshot& shot, Area area) {
  Picture picture;
  // Nothing from a window that was not there to grab, or smaller than the area.
  if (shot.width < area.x + area.w || shot.height < area.y + area.h) return picture;
  for (int row = 0; row < 200; ++row) {
    for (int column = 0; column < 320; ++column) {
      picture.push_back(
          shot.at(area.x + (2 * column + 1) * area.w / 640, area.y + (2 * row + 1) * area.h / 400));
    }
  }
  return picture;
}

inline Picture scaled_back(const Screenshot& shot) {
  return scaled_back(shot, {0, 0, shot.width, shot.height});
}

}  // namespace quor::test
