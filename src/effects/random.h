#pragma once
// The pseudo-random generator: one 32-bit linear congruential state, 0 at program start and
// never seeded again, so every run draws the same sequence.

#include <cstdint>

#include "core/types.h"

namespace quor {

extern std::uint32_t random_state;

// A value in 0..n-1 (n >= 1).
Word Random(Word n);

}  // namespace quor
