#pragma once
// Console fonts in PSF 1 and PSF 2 form, 8x8 glyphs only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/demo_types.h"

namespace quor::inf {

bool is_psf(const std::vector<std::uint8_t>& bytes);

// With a Unicode table, each glyph goes to the code page 437 codes of the characters it shows
// (the first glyph for a character wins); without one, glyph g goes to code g. Glyphs that are
// not 8x8, and a truncated file, throw an InputError naming the file.
Tfont parse_psf_font(const std::vector<std::uint8_t>& bytes, const std::string& file);

}  // namespace quor::inf
