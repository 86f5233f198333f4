#pragma once
// One image of the GIF recording, made from a picture and the one before it alone, so that
// the images of a recording can be made in any order and on any thread: the rectangle whose
// colours changed (a pixel changes when its entry or that entry's DAC colour does) and, within
// it, the smallest of several exact ways of writing it: unchanged pixels written as they are,
// or transparent in the stretches of them that are long enough (or span several colours),
// each in the global table or in one of its own. Every way's size is counted first; giflib
// encodes only the smallest.

#include <gif_lib.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/record/enlargement.h"
#include "machine/refresh.h"

namespace quor::host {

// The colour a decoder shows for a DAC entry, as 0xRRGGBB.
using Rgb = std::uint32_t;

struct ColourMapFreer {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, ColourMapFreer>;

// A table of the colours, padded to a power of two (at least 2) with black.
ColourMap colour_map(const std::vector<Rgb>& colours);

// The table every image may use.
struct GlobalTable {
  explicit GlobalTable(const std::vector<Rgb>& colours);  // at most 256
  ColourMap map;
  std::unordered_map<Rgb, int> index;  // the entry of each colour it holds
};

// The distinct colours of the pixels that change from `previous` (null: before the first
// picture, when every pixel changes) to `picture`.
std::vector<Rgb> changed_colours(const pc::Refresh* previous, const pc::Refresh& picture);

struct GifImage {
  std::vector<GifByteType> bytes;  // the image descriptor, its own table if any, its LZW data
  int transparent = NO_TRANSPARENT_COLOR;
};

// The picture as an image drawn over `previous` (null: the first image, the whole screen),
// enlarged. Throws std::runtime_error with giflib's complaint.
GifImage encode_image(const pc::Refresh* previous, const pc::Refresh& picture,
                      const GlobalTable& global, Enlargement enlargement);

}  // namespace quor::host
