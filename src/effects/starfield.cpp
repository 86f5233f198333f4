/*
 * Moves one table of stars in place. Placing and respawning draw from the same generator, so
 * changing the order or number of draws alters all later positions.
 */
#include "effects/starfield.h"

#include "effects/random.h"

namespace quor {

Tstar star;

void InitStarfield() {
  for (int i = 1; i <= starmax; ++i) {
    star[i].x = Random(320);
    star[i].y = Random(200);
    star[i].color = static_cast<Byte>(Random(63));
  }
}

void RechnenStarfield() {
  for (int i = 1; i <= starmax; ++i) {
    Integer x = static_cast<Integer>(star[i].x + 1);
    Integer y = static_cast<Integer>(star[i].y + 1);
    // A star at x 319 steps to 320 and respawns, even if its y is still inside.
    if (x >= 320 || y >= 200 || x < 0 || y < 0) {
      // Even stars restart at x 0..31 on any row, odd ones at y 0..19 in any column.
      if (i % 2 == 0) {
        x = static_cast<Integer>(Random(32));
        y = static_cast<Integer>(Random(200));
      } else {
        x = static_cast<Integer>(Random(320));
        y = static_cast<Integer>(Random(20));
      }
      star[i].color = static_cast<Byte>(Random(63));
    }
    star[i].x = static_cast<Word>(x);
    star[i].y = static_cast<Word>(y);
  }
}

}  // namespace quor
