#pragma once
// The sine scroller: one line of text, each pixel column displaced along a sine wave.

#include "core/demo_types.h"

namespace quor {

struct Tsinus {
  Word xbegin;  // first screen column drawn
  Word ypos;    // the wave's centre row within the page
  Word xend;    // last screen column drawn
  Word xfak;    // sine-table steps per screen column
  Word yfak;    // amplitude in pixels, 1..62
  Word tp1;     // phase, 0..511
  Word s1;      // scroll position in pixels
  Word h1;
  Word hh1;
  Word hi1;
  Integer y1;  // amplitude change per frame, -1 or +1
  Array<Single, 0, 511> trig;
  String255 message;

  void init(const String255& s);
  void Rechnen();
  void Zeigen(Byte farbe);
  // The page row of the top of column x's glyph column as Zeigen draws it now.
  Word column_top(Word x) const;
  void done();
};

extern Tsinus sinus;

}  // namespace quor
