#pragma once
// The window's two scaling steps done by the processor, for renderers without a graphics
// processor, where they cost several times a plain copy: the 320x200 picture enlarged by whole
// numbers (nearest neighbour), then filtered linearly to the shown size the way a graphics
// processor samples a texture (at pixel centres, edges clamped). The enlarged picture is
// never made: each shown pixel mixes at most two columns and two rows of the picture.

#include <cstdint>
#include <vector>

#include "host/window/scaling.h"

namespace quor::host {

class SoftwareScaler {
 public:
  // picture: 320x200 ARGB; out: shown.w x shown.h ARGB, `pitch` pixels from row to row.
  void scale(const std::uint32_t* picture, Size upscaled, Size shown, std::uint32_t* out,
             int pitch);

 private:
  // A shown column or row: the two picture columns or rows it mixes, b's weight in 1/256.
  struct Tap {
    int a, b;
    unsigned weight;
  };
  static std::vector<Tap> taps(int shown, int upscaled, int picture);

  Size upscaled_, shown_;
  std::vector<Tap> columns_, rows_;
  std::vector<std::uint32_t> filtered_rows_;  // each picture row at the shown width
};

}  // namespace quor::host
