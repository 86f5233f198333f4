#pragma once
// Characters of the crawl or the message that would show nothing because their glyph is blank.

#include <string>
#include <vector>

#include "resource_image.h"

namespace quor::inf {

// One warning per such character, at its first place; codes 0, 32 and 255 (nul, space and
// no-break space) are meant to be blank.
std::vector<std::string> blank_glyph_warnings(const ResourceImage& image);

}  // namespace quor::inf
