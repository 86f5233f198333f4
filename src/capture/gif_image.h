#pragma once
// One image of a GIF recording, made from a picture and the one before it alone, so that the
// images of a recording can be made in any order and on any thread: the rectangle whose
// colours changed (a pixel changes when its entry or that entry's DAC colour does) and, within
// it, the smallest of several exact ways of writing it: unchanged pixels written as they are,
// all transparent, or transparent in the long stretches over several colours and, elsewhere,
// as they are or transparent as the LZW encoder finds shorter; each in the global table or in
// one of its own. Every way is encoded (enlarged, counted at the picture's own size) and the
// smallest kept.

#include <cstdint>
#include <vector>

#include "capture/colours.h"
#include "capture/enlargement.h"
#include "capture/gif_file.h"
#include "capture/gif_table.h"
#include "capture/lzw_encoder.h"
#include "machine/refresh.h"

namespace quor::capture {

// The distinct colours of the pixels that change from `previous` (null: before the first
// picture, when every pixel changes) to `picture`.
std::vector<Rgb> changed_colours(const pc::Refresh* previous, const pc::Refresh& picture);

struct GifImage {
  std::vector<std::uint8_t> bytes;  // the image descriptor, its own table if any, its LZW data
  int transparent = no_transparent_colour;
};

// The picture as an image drawn over `previous` (null: the first image, the whole screen),
// enlarged; `lzw` counts and encodes it, its tables kept from image to image.
GifImage encode_image(const pc::Refresh* previous, const pc::Refresh& picture,
                      const GlobalTable& global, Enlargement enlargement, LzwEncoder& lzw);

}  // namespace quor::capture
