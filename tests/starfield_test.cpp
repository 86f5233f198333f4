/*
 * Checks the moving stars through two globals, the star array and random_state. InitStarfield
 * draws the starting places; RechnenStarfield then moves each star one step right and down or,
 * when that leaves the 320 by 200 area, draws it a new place and colour. Since a draw changes
 * random_state, comparing it before and after a call shows whether a star respawned, and setting
 * it back replays the same numbers.
 */
#include "effects/starfield.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/random.h"

namespace quor {
namespace {

class Starfield : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before InitStarfield, which takes its draws from this state.
    random_state = 0;  // as at program start
    InitStarfield();
  }
};

// Every star well inside the area, so that only the stars a test places can respawn.
void park_all_stars() {
  for (int i = 1; i <= starmax; ++i) star[i] = {100, 100, 7};
}

bool moved_one_step(const Tpoint& before, const Tpoint& after) {
  // The sums are not cut to 16 bits, so a coordinate going from 65535 to 0 does not count as a
  // step here; EdgeRules compares that star with a cast of its own.
  return after.x == before.x + 1 && after.y == before.y + 1 && after.color == before.color;
}

TEST_F(Starfield, InitialPlacementFromStateZero) {
  struct Case {
    int i;
    Tpoint expected;
  };
  const Case cases[] = {
      {1, {0, 6, 54}}, {2, {64, 54, 42}}, {69, {220, 199, 39}}, {70, {221, 108, 6}}};
  for (const Case& c : cases) EXPECT_EQ(star[c.i], c.expected) << "star " << c.i;
  // 210 draws: three per star.
  std::uint32_t state = 0;
  for (int k = 0; k < 210; ++k) state = state * 134775813u + 1u;
  EXPECT_EQ(random_state, state);
}

TEST_F(Starfield, FirstCallRespawnsOnlyStar69AndTheNextTwoNone) {
  for (int call = 1; call <= 3; ++call) {
    const Tstar before = star;
    const std::uint32_t state = random_state;
    RechnenStarfield();
    for (int i = 1; i <= starmax; ++i) {
      // Star 69 starts at y = 199, so its first step would take it to 200, outside the area.
      if (call == 1 && i == 69) continue;
      EXPECT_TRUE(moved_one_step(before[i], star[i])) << "call " << call << ", star " << i;
    }
    if (call > 1) {
      EXPECT_EQ(random_state, state) << "call " << call << " drew numbers";
    }
  }
  EXPECT_EQ(star[69], (Tpoint{241, 4, 14}));  // respawned at 239, 2, then two steps
}

TEST_F(Starfield, EdgeRules) {
  struct Case {
    int i;
    Tpoint start;
    bool respawns;
  };
  const Case cases[] = {
      {3, {319, 50, 7}, true},    {4, {100, 199, 7}, true}, {5, {319, 199, 7}, true},
      {6, {318, 198, 7}, false},  {7, {0, 0, 7}, false},    {8, {40000, 10, 7}, true},
      {9, {65535, 10, 7}, false},  // held as a signed integer, 65535 + 1 is 0: inside
  };
  for (const Case& c : cases) {
    park_all_stars();
    star[c.i] = c.start;
    const std::uint32_t state = random_state;
    RechnenStarfield();
    if (c.respawns) {
      EXPECT_NE(random_state, state) << "star " << c.i;
      // Even stars come back within the left 32 columns, odd ones within the top 20 rows; the
      // other coordinate is left unchecked.
      EXPECT_LT(c.i % 2 == 0 ? star[c.i].x : star[c.i].y, c.i % 2 == 0 ? 32 : 20) << "star " << c.i;
    } else {
      EXPECT_EQ(random_state, state) << "star " << c.i;
      EXPECT_EQ(star[c.i], (Tpoint{Word(c.start.x + 1), Word(c.start.y + 1), 7})) << "star " << c.i;
    }
  }
}

TEST_F(Starfield, A318_198StarReachesTheCornerThenRespawns) {
  park_all_stars();
  star[6] = {318, 198, 7};
  RechnenStarfield();
  EXPECT_EQ(star[6], (Tpoint{319, 199, 7}));
  RechnenStarfield();
  EXPECT_LT(star[6].x, 32);
}

TEST_F(Starfield, RespawnsDrawXThenYThenColourInStarOrder) {
  park_all_stars();
  star[3] = {319, 10, 1};
  star[4] = {10, 199, 1};
  const std::uint32_t state = random_state;
  RechnenStarfield();
  // Rewinds the generator so that the draws can be repeated here. Braces evaluate their items from
  // left to right, which keeps the order x, y, colour; function arguments would not promise that.
  random_state = state;
  const Tpoint odd{Random(320), Random(20), static_cast<Byte>(Random(63))};
  const Tpoint even{Random(32), Random(200), static_cast<Byte>(Random(63))};
  EXPECT_EQ(star[3], odd);
  EXPECT_EQ(star[4], even);
}

// Runs the starfield from program start, checking every call; returns all positions seen.
std::vector<Tstar> long_run(int calls) {
  std::vector<Tstar> frames;
  random_state = 0;
  InitStarfield();
  frames.push_back(star);
  int respawns[2] = {0, 0};
  for (int call = 0; call < calls; ++call) {
    const Tstar before = star;
    RechnenStarfield();
    for (int i = 1; i <= starmax; ++i) {
      const Tpoint& s = star[i];
      EXPECT_TRUE(s.x < 320 && s.y < 200 && s.color < 63) << "star " << i;
      // Whatever is not a plain step has to be a respawn, counted by parity: entry 0 for even
      // stars, entry 1 for odd ones.
      if (moved_one_step(before[i], s)) continue;
      ++respawns[i % 2];
      EXPECT_LT(i % 2 == 0 ? s.x : s.y, i % 2 == 0 ? 32 : 20) << "star " << i << ", call " << call;
    }
    frames.push_back(star);
  }
  // Without enough respawns of both kinds the band check above would have proved little.
  EXPECT_GT(respawns[0], 100);
  EXPECT_GT(respawns[1], 100);
  return frames;
}

TEST(StarfieldRun, RespawnBandsHoldAndTwoRunsAreIdentical) {
  const std::vector<Tstar> first = long_run(5000);
  const std::vector<Tstar> second = long_run(5000);
  EXPECT_TRUE(first == second);
}

}  // namespace
}  // namespace quor
