#pragma once
// The resource file that the page put into the current folder, read once and checked, so that
// the bytes checked are the bytes played.

#include <optional>
#include <string>
#include <vector>

#include "core/types.h"

namespace quor::web {

// Its bytes; nothing when it cannot be played, after the native program's line on stderr,
// which the page shows instead of the screen. The line names the file shown, the name the page
// had it by (a dropped file's own), never a path that is opened.
std::optional<std::vector<Byte>> read_demo_file(const std::string& shown);

}  // namespace quor::web
