#pragma once
// An animated GIF of a whole recording that loops forever, put together by one rule for every
// front end: the global table made at the end of the colours the pictures' areas show, those of
// the images with fewest colours first (gif_table.h); then each picture an image drawn over the
// one before (gif_image.h), shown for its share of the VGA's time in whole centiseconds that
// never drift from it (picture_timing.h). Enlarged by whole numbers, each image is its rectangle
// enlarged, the pixels as blocks of their index.
//
// The pictures are handed over twice, in order: first their colours, then their images; the
// caller keeps them in between as it likes (a spool on disk, or a second play of the run). The
// colours and the image of a picture depend on it and the one before alone, so they may be made
// on any thread; only the calls that take them in are in the recording's order.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "capture/colours.h"
#include "capture/enlargement.h"
#include "capture/gif_image.h"
#include "capture/gif_table.h"
#include "capture/lzw_encoder.h"
#include "capture/picture_timing.h"
#include "machine/refresh.h"

namespace quor::capture {

class GifAssembly {
 public:
  GifAssembly(PictureTiming timing, Enlargement enlargement);

  // The first pass. The colours shown by a picture's area (previous null: the first picture).
  static std::vector<Rgb> colours(const pc::Refresh* previous, const pc::Refresh& picture);
  void add_colours(const std::vector<Rgb>& colours);

  // Between the passes, once: the file's first bytes, with the global table of every colour
  // added.
  std::vector<std::uint8_t> start();

  // The second pass, after start(). A picture's image; `lzw` counts and encodes it, its tables
  // kept from image to image.
  GifImage image(const pc::Refresh* previous, const pc::Refresh& picture, LzwEncoder& lzw) const;
  // The next image's bytes in the file: its graphics control, with its delay, and the image.
  std::vector<std::uint8_t> next(const GifImage& image);
  std::int64_t images() const { return images_; }

  // The file's last bytes, after the last image.
  static std::span<const std::uint8_t> end();

 private:
  PictureTiming timing_;
  Enlargement enlargement_;
  GlobalColours colours_;
  std::optional<GlobalTable> global_;
  std::int64_t images_ = 0;
};

}  // namespace quor::capture
