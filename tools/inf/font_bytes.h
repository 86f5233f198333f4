#pragma once
// An 8x8 font from a file's bytes: a PSF console font or the text-art format. Gzipped files are
// unpacked before they come here (zlib natively, the browser's own stream in the page).

#include <cstdint>
#include <string>
#include <vector>

#include "core/demo_types.h"

namespace quor::inf {

bool is_gzip(const std::vector<std::uint8_t>& bytes);
// file names the font in errors.
Tfont parse_font(const std::vector<std::uint8_t>& bytes, const std::string& file);

}  // namespace quor::inf
