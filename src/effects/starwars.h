#pragma once
// The perspective text crawl: the text lines slide up a tilted plane, one grey per depth row.

#include "core/demo_types.h"

namespace quor {

// The crawl's line buffer, shared by every plane row it draws.
extern THorLine hl;

// Advances the crawl by one frame and draws it into the page at vy. ypos is the highest
// plane row visited (1..62), yb the scroll counter; both start at 0.
void Starwars(Word& ypos, Word& yb);

// Fills hl with plane row l of the frame in colour col; returns the run's left x and width.
void Text2Line(THorLine& hl, Word l, Word& xbegin, Word& size, Word ypos, Word yb, Byte col);

}  // namespace quor
