#pragma once
// The pieces of an animated PNG recording: the start (signature, header, animation control,
// the recording's table of colours with its transparent entry), each frame (its control and
// its compressed rows), and the end. A frame is made from a picture and the one before it
// alone, so that frames can be made in any order and on any thread: the rectangle whose colours
// changed, written as it is or, drawn over the frame before, with its unchanged pixels
// transparent, whichever deflates smaller. Paletted when the recording shows 255 colours or
// fewer (the table's last entry transparent), 8-bit RGBA otherwise.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "capture/colours.h"
#include "capture/enlargement.h"
#include "machine/refresh.h"

namespace quor::host {

// The recording's colours in a PNG's table; none when they are too many for one.
struct ApngPalette {
  std::vector<capture::Rgb> colours;  // the transparent entry follows them
  std::unordered_map<capture::Rgb, int> index;
};
std::optional<ApngPalette> apng_palette(const std::vector<capture::Rgb>& colours);

struct ApngFrame {
  int left, top, width, height;    // at the file's size
  bool over;                       // drawn over the frame before (its transparent pixels keep it)
  std::vector<std::uint8_t> data;  // a zlib stream of the filtered rows
};

// The picture as a frame over `previous` (null: the first, the whole screen, as it is).
ApngFrame apng_frame(const pc::Refresh* previous, const pc::Refresh& picture,
                     const std::optional<ApngPalette>& palette, capture::Enlargement enlargement);

std::vector<std::uint8_t> apng_start(int width, int height, std::int64_t frames,
                                     const std::optional<ApngPalette>& palette);
// Numbered from `sequence` on, which it moves past the chunks it writes; the first frame is the
// file's image.
std::vector<std::uint8_t> apng_frame_chunks(const ApngFrame& frame, std::uint32_t& sequence,
                                            int delay_milliseconds);
std::vector<std::uint8_t> apng_end();

}  // namespace quor::host
