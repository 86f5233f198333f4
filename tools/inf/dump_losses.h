#pragma once
// What of a resource file the sources written by dump cannot carry, so that build --from would
// not give back the same bytes: found by dumping and building the file in memory.

#include <string>
#include <vector>

#include "resource_image.h"

namespace quor::inf {

// One phrase per part that would come back changed ("17 trailing bytes", ...); none when dump and
// build --from give back the file byte for byte. The demo shows none of these bytes.
std::vector<std::string> parts_dump_cannot_keep(const ResourceImage& image);

}  // namespace quor::inf
