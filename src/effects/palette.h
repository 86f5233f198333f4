#pragma once
// The palette: four gradients built once at start-up, and the colour ring that rotates
// through the DAC every frame.

#include "core/demo_types.h"

namespace quor {

// The demo's copy of the DAC contents.
extern Tpalette pal;

// Builds pal and loads DAC registers 0..254 (255 keeps the mode set's colour).
void initpal();
// Rotates pal[s..s+nr] one place toward s, waits for the start of a vertical retrace and
// loads pal[s..s+nr-1] into the DAC. Needs nr >= 1 and s + nr <= 255.
void ColorCycle(Byte s, Byte nr);

}  // namespace quor
