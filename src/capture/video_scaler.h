#pragma once
// What a video shows of a refresh: the picture at the video's size, enlarged as the window
// enlarges it (by whole numbers with nearest neighbour, then linearly the rest of the way), so
// that pixels stay sharp and rows even at any size. At a whole enlargement of 320x200 nothing
// is mixed and every pixel keeps its exact colour.

#include <cstdint>
#include <vector>

#include "capture/scaling.h"
#include "capture/software_scaler.h"
#include "machine/refresh.h"

namespace quor::capture {

class VideoScaler {
 public:
  explicit VideoScaler(Size size);

  // size.w x size.h pixels, row by row, each 0xAARRGGBB with A = 255.
  const std::vector<std::uint32_t>& scale(const pc::Refresh& picture);

 private:
  Size size_, upscaled_;
  SoftwareScaler scaler_;
  std::vector<std::uint32_t> scaled_;
};

}  // namespace quor::capture
