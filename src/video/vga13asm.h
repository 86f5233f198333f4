#pragma once
// The demo's Mode-X video layer: mode set, display start, retrace waits, DAC transfers and
// the planar drawing routines. It reaches the adapter only through port I/O, the A000h
// window and the video BIOS.

#include "core/demo_types.h"

namespace quor {

// Module state, 0 until init13h_a runs.
extern Word VirtWidth;  // virtual width in pixels
extern Word LineBytes;  // bytes per row in each plane
extern Byte PelPan;     // pel-panning value last computed by setview_a

// Display control.
void init13h_a(Word width);
void Textmode_A();
void setview_a(Word x, Word y);
void WaitForVR_a();
void WaitForNoVR_a();
void Chain4off_a();
void Chain4on_a();
void Setpalette_a(Word first, Word number, Tpalette& table);
void Getpalette_a(Word first, Word number, Tpalette& table);
void Setcolor_a(Word index, Word red, Word green, Word blue);
void hidescreen_a();
void showscreen_a();
void SetBank_a(Word bank);

// Drawing, planar memory.
void HorLine_a(Word x, Word y, Word length, const THorLine& line, Byte colour);
void PutStar_A(const Tpoint* stars, Word pagey, Word count);
void Putvl_a(Word x, Word y, const Tvertline& column, Word count);
void Clrscreen_a();
void FillRectangle_A(Word x, Word y, Word width, Word rows, Byte colour);
void putpixel_a(Word x, Word y, Byte colour);
Byte getpixel_a(Word x, Word y);
void CopyRectangle_A(Word sx, Word sy, Word dx, Word dy, Word rows, Word width);

// Drawing, chained memory.
void PutPixelC4_a(Word x, Word y, Byte colour);
void HorLineC4_a(Word x, Word y, Word length, const Byte* source);

}  // namespace quor
