#pragma once
// How long the crawl takes to pass once: every line climbs in over 8 frames, the last one then
// 62 frames more. What a recording records by default and the page's timeline spans.

#include <span>

#include "core/types.h"

namespace quor::session {

long one_pass(std::span<const Byte> resource_file);
// The same told by the file's size alone.
long one_pass(long resource_bytes);

}  // namespace quor::session
