/*
 * Scales each refresh into one buffer kept for the object's life, so the returned reference shows
 * only the newest picture.
 */
#include "capture/video_scaler.h"

#include "capture/colours.h"

namespace quor::capture {

// The empty limit leaves the enlargement uncapped: 1280x960 is covered by 1280x1000.
VideoScaler::VideoScaler(Size size)
    : size_(size),
      upscaled_(upscaled_size(size, {})),
      scaled_(static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h)) {}

const std::vector<std::uint32_t>& VideoScaler::scale(const pc::Refresh& picture) {
  scaler_.scale(picture.pixels.data(), DacColours(picture.dac).argb(), upscaled_, size_,
                scaled_.data(), size_.w);
  return scaled_;
}

}  // namespace quor::capture
