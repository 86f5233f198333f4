/*
 * Builds a GIF in pieces for the caller to write in order. The pictures' colours are gathered
 * first, and start() makes the global table from them. image() encodes against that table, so
 * start() must have run before it. It leaves the image count alone; next() advances it, so images
 * must reach next() in picture order.
 */
#include "capture/gif_assembly.h"

#include "capture/gif_file.h"

namespace quor::capture {

GifAssembly::GifAssembly(PictureTiming timing, Enlargement enlargement)
    : timing_(timing), enlargement_(enlargement) {}

std::vector<Rgb> GifAssembly::colours(const pc::Refresh* previous, const pc::Refresh& picture) {
  // Every colour shown is in some image's area.
  return changed_colours(previous, picture);
}

void GifAssembly::add_colours(const std::vector<Rgb>& colours) {
  colours_.add(colours);
}

std::vector<std::uint8_t> GifAssembly::start() {
  global_.emplace(colours_.table());
  return gif_start(pc::screen_width * enlargement_.x, pc::screen_height * enlargement_.y,
                   global_->table);
}

GifImage GifAssembly::image(const pc::Refresh* previous, const pc::Refresh& picture,
                            LzwEncoder& lzw) const {
  return encode_image(previous, picture, *global_, enlargement_, lzw);
}

std::vector<std::uint8_t> GifAssembly::next(const GifImage& image) {
  ++images_;
  // Delays are differences between running end times, so they add up without drift: ends at 3, 6
  // and 10 after 0 give 3, 3 and 4.
  const int delay = static_cast<int>(timing_.end_in_centiseconds(images_) -
                                     timing_.end_in_centiseconds(images_ - 1));
  const auto control = gif_image_control(delay, image.transparent);
  std::vector<std::uint8_t> bytes(control.begin(), control.end());
  bytes.insert(bytes.end(), image.bytes.begin(), image.bytes.end());
  return bytes;
}

std::span<const std::uint8_t> GifAssembly::end() {
  return {&gif_trailer, 1};
}

}  // namespace quor::capture
