#pragma once
// Types shared by the demo's modules: glyphs, the palette, the crawl's line buffer, stars.

#include "core/types.h"

namespace quor {

constexpr int charsize = 8;
constexpr int maxcolf = 5;
constexpr int starmax = 70;

// One 8-pixel glyph column, index 1 at the top; 0 is background, anything else ink.
using Tvertline = Array<Byte, 1, 8>;
using PVertLine = Tvertline*;
// One 8x8 glyph, column by column, index 1 the leftmost.
using Tchar = Array<Tvertline, 1, 8>;
using Tfont = Array<Tchar, 0, 255>;
static_assert(sizeof(Tfont) == 16384);

struct Tcol {
  Byte r, g, b;
  friend constexpr bool operator==(const Tcol&, const Tcol&) = default;
};
using Tpalette = Array<Tcol, 0, 255>;
static_assert(sizeof(Tpalette) == 768);

// The crawl's line buffer: index k is the k-th pixel of a run; non-zero means drawn.
using THorLine = Array<Byte, 0, 399>;

struct Tpoint {
  Word x, y;
  Byte color;
  friend constexpr bool operator==(const Tpoint&, const Tpoint&) = default;
};
using Tstar = Array<Tpoint, 1, starmax>;

}  // namespace quor
