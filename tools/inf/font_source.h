#pragma once
// An 8x8 font from a file: the text-art format or a PSF console font, gzipped or not.

#include <string>

#include "core/demo_types.h"

namespace quor::inf {

Tfont read_font(const std::string& path);

}  // namespace quor::inf
