#pragma once
// A picture as an 8-bit paletted PNG in memory: each pixel its VGA colour index, PLTE the 256
// DAC entries in the colours of colours.h, each pixel a block of its index if enlarged.

#include <cstdint>
#include <vector>

#include "capture/enlargement.h"
#include "machine/refresh.h"

namespace quor::capture {

std::vector<std::uint8_t> encode_png(const pc::Refresh& picture, Enlargement enlargement = {});

}  // namespace quor::capture
