#include "effects/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quor {
namespace {

TEST(Random, StatesFromZeroAndResultsAreTheHighHalfOfTheExactProduct) {
  random_state = 0;
  // n = 65535 needs the full 48-bit product; a 32-bit one would lose the high bits.
  const std::uint32_t states[] = {1, 134775814, 3698175007u, 870078620};
  for (std::uint32_t expected : states) {
    const Word value = Random(65535);
    EXPECT_EQ(random_state, expected);
    EXPECT_EQ(value, static_cast<Word>(std::uint64_t{expected} * 65535 / 4294967296u));
  }
  EXPECT_EQ(Random(1), 0);
}

TEST(Random, StaysBelowN) {
  random_state = 1298181734;  // the next state is FFFFFFFFh, the largest there is
  EXPECT_EQ(Random(320), 319);
  EXPECT_EQ(random_state, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace quor
