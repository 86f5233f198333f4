#pragma once
// An 8x8 font from a file's bytes: a PSF console font or the text-art format. Gzipped files are
// unpacked before they come here (zlib natively, the browser's own stream in the page).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/demo_types.h"

namespace quor::inf {

// The most a font may hold, packed or unpacked: a PSF of 512 8x8 glyphs with its Unicode table is
// a few tens of KB, a text-art font of 256 glyphs about 25 KB.
constexpr std::size_t max_font_bytes = 1 << 20;

bool is_gzip(const std::vector<std::uint8_t>& bytes);
// file names the font in errors.
Tfont parse_font(const std::vector<std::uint8_t>& bytes, const std::string& file);

}  // namespace quor::inf
