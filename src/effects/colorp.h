#pragma once
// The colour procedures of the sine scroller: each recolours the ink of one glyph column.

#include "core/demo_types.h"

namespace quor {

// Rewrites the non-zero bytes of vl in place; x and y are positions it may mix in.
using TcolProc = void (*)(Tvertline& vl, Word x, Word y);

void pcolor1(Tvertline& vl, Word x, Word y);
void pcolor2(Tvertline& vl, Word x, Word y);
void pcolor3(Tvertline& vl, Word x, Word y);
void pcolor4(Tvertline& vl, Word x, Word y);
void pcolor5(Tvertline& vl, Word x, Word y);

extern const Array<TcolProc, 1, maxcolf> colpa;
// Their names, in colpa's order.
extern const Array<const char*, 1, maxcolf> colpa_names;

}  // namespace quor
