#pragma once
// What the demo drew at a point of the virtual screen, as plain lines for a view of the PC that
// knows nothing of the effects, and the DAC entries that its colour ring turns.

#include <string>
#include <vector>

namespace quor {

// The DAC entries ColorCycle rotates, first and last.
struct ColourRing {
  int first;
  int last;
};
ColourRing colour_ring();

// x, y on the 512x400 virtual screen, whose pages are rows 0..199 and 200..399. Over a crawl row,
// its plane-table row (ypos and the xposa run); over the scroller, its column and colour
// procedure. Read between frames: the scroller's lines are those of the page drawn last.
std::vector<std::string> screen_facts(int x, int y);

}  // namespace quor
