#pragma once
// The two scaling steps done by the processor, for videos and for windows without a graphics
// processor: the 320x200 picture enlarged by whole numbers (nearest neighbour), then filtered
// linearly to the shown size the way a graphics processor samples a texture (at pixel centres,
// edges clamped). Colour indices become the window's own pixels in the same pass, and the
// enlarged picture is never made: each shown pixel mixes at most two columns and two rows of
// the picture, and only the two picture rows in use are kept, filtered across.

#include <array>
#include <cstdint>
#include <vector>

#include "capture/scaling.h"
#include "core/types.h"

namespace quor::capture {

class SoftwareScaler {
 public:
  // indices: 320x200 colour indices; colours: each index as a 32-bit pixel of the output (any
  // order of four 8-bit channels); out: shown.w x shown.h, `pitch` pixels from row to row.
  void scale(const Byte* indices, const std::array<std::uint32_t, 256>& colours, Size upscaled,
             Size shown, std::uint32_t* out, int pitch);

 private:
  // A shown column or row: the two picture columns or rows it mixes, b's weight in 1/256.
  struct Tap {
    int a, b;
    unsigned weight;
  };
  static std::vector<Tap> taps(int shown, int upscaled, int picture);

  // Picture row `row` filtered across to the shown width, made once per picture.
  const std::uint32_t* filtered_row(const Byte* indices,
                                    const std::array<std::uint32_t, 256>& colours, int row);

  Size upscaled_, shown_;
  std::vector<Tap> columns_, rows_;
  // Even picture rows in one, odd in the other: a shown row mixes two neighbours at most.
  std::array<std::vector<std::uint32_t>, 2> lines_;
  std::array<int, 2> line_rows_{};
};

}  // namespace quor::capture
