#pragma once
// An 8x8 font from a file: the text-art format or a PSF console font, gzipped or not.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/demo_types.h"

namespace quor::inf {

// The most a font may hold, packed or unpacked: a PSF of 512 8x8 glyphs with its Unicode table is
// a few tens of KB, a text-art font of 256 glyphs about 25 KB.
constexpr std::size_t max_font_bytes = 1 << 20;

// The font in bytes as a file holds them; file names the font in errors.
Tfont parse_font(const std::vector<std::uint8_t>& bytes, const std::string& file);
Tfont read_font(const std::string& path);

}  // namespace quor::inf
