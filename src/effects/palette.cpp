#include "effects/palette.h"

#include <cstdlib>

#include "video/vga13asm.h"

namespace quor {

Tpalette pal;

namespace {

Tcol col(int r, int g, int b) {
  return Tcol{static_cast<Byte>(r), static_cast<Byte>(g), static_cast<Byte>(b)};
}

}  // namespace

void initpal() {
  Byte i;
  for (i = 1; i <= 64; ++i) pal[i] = col(64 - i, 64 - i, 64 - i);
  pal[0] = col(0, 0, 0);
  for (i = 1; i <= 16; ++i) pal[64 + i] = col(3 * i + 10, 10, 3 * (16 - i) + 10);
  for (i = 17; i <= 33; ++i) pal[64 + i] = col(3 * (33 - i) + 10, 10, 3 * (16 - (33 - i)) + 10);
  // The counter is a Byte running up to 255: test before the increment, or it never ends.
  i = 98;
  do {
    pal[i] = col((i + 10) & 63, (i / 3) & 63, (std::abs(16 - i) * 2 + 10) & 63);
  } while (i++ != 255);
  Setpalette_a(0, 255, pal);
}

void ColorCycle(Byte s, Byte nr) {
  // Outside this range the rotation would leave pal; the demo never asks for it.
  if (nr < 1 || s + nr > 255) return;
  const Tcol h = pal[s];
  for (int i = s; i <= s + nr - 1; ++i) pal[i] = pal[i + 1];
  pal[s + nr] = h;
  WaitForVR_a();
  Setpalette_a(s, nr, pal);
}

}  // namespace quor
