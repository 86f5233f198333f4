/*
 * Turns pictures of palette indices into 32-bit pixels of one fixed size, with a colour table
 * built afresh from each picture's own DAC.
 */
#include "host/record/video_scaler.h"

#include <array>

namespace quor::host {

VideoScaler::VideoScaler(Size size)
    : size_(size),
      upscaled_(upscaled_size(size, {})),
      scaled_(static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h)) {}

const std::vector<std::uint32_t>& VideoScaler::scale(const pc::Refresh& picture) {
  std::array<std::uint32_t, 256> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const pc::DacEntry& e = picture.dac[i];
    // Opaque 0xAARRGGBB: 8-bit red 255, green 128, blue 0 give 0xFFFF8000.
    colours[i] = 0xFF000000u | std::uint32_t{pc::dac_to_8bit(e.r)} << 16 |
                 std::uint32_t{pc::dac_to_8bit(e.g)} << 8 | pc::dac_to_8bit(e.b);
  }
  scaler_.scale(picture.pixels.data(), colours, upscaled_, size_, scaled_.data(), size_.w);
  // The next call overwrites this buffer.
  return scaled_;
}

}  // namespace quor::host
