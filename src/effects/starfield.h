#pragma once
// The starfield: 70 stars drifting one pixel right and down per frame, respawning along the
// left edge (even stars) or the top edge (odd stars).

#include "core/demo_types.h"

namespace quor {

// Page-relative positions (x 0..319, y 0..199) and grey-ramp colours 0..62.
extern Tstar star;

// Places every star; three random draws per star, in the order x, y, colour.
void InitStarfield();
// Moves every star one pixel down-right; a star that leaves the area respawns.
void RechnenStarfield();

}  // namespace quor
