#include "effects/random.h"

namespace quor {

std::uint32_t random_state = 0;

Word Random(Word n) {
  random_state = random_state * std::uint32_t{134775813} + 1;  // mod 2^32
  // The product of the state and n needs up to 48 bits; its high 32 bits are the result.
  return static_cast<Word>((std::uint64_t{random_state} * n) >> 32);
}

}  // namespace quor
