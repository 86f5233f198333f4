#pragma once
// The colour tables the video BIOS loads at a mode set.

#include "machine/refresh.h"

namespace quor::pc {

// The standard VGA 256-colour palette: 16 colours, 16 greys, 216 hues, 8 black (248..255).
Dac default_256_colour_palette();
// The 64 colours of the text modes, in DAC registers 0..63.
void load_text_palette(Dac& dac);

}  // namespace quor::pc
