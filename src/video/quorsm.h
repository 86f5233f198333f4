#pragma once
// The crawl's line-buffer helper, kept apart from the adapter routines.

#include "core/demo_types.h"

namespace quor {

// Zeroes indices 0..319 of the buffer; 320..399 are left as they are.
void clearhl_a(THorLine& line);

}  // namespace quor
