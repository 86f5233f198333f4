#include "effects/colorp.h"

namespace quor {
namespace {

// Ink at row j becomes the low byte of j + base; background stays 0.
void recolour(Tvertline& vl, Word base) {
  // Without a branch, so that the eight bytes are recoloured together.
  for (int j = 1; j <= 8; ++j) {
    vl[j] = vl[j] != 0 ? static_cast<Byte>(static_cast<Word>(j + base)) : Byte{0};
  }
}

}  // namespace

void pcolor1(Tvertline& vl, Word, Word) {
  recolour(vl, 1);
}
void pcolor2(Tvertline& vl, Word, Word) {
  recolour(vl, 32);
}
void pcolor3(Tvertline& vl, Word, Word y) {
  recolour(vl, y);
}
void pcolor4(Tvertline& vl, Word x, Word) {
  recolour(vl, x);
}
void pcolor5(Tvertline& vl, Word, Word) {
  recolour(vl, 65);
}

const Array<TcolProc, 1, maxcolf> colpa{{pcolor1, pcolor2, pcolor3, pcolor4, pcolor5}};
const Array<const char*, 1, maxcolf> colpa_names{
    {"pcolor1", "pcolor2", "pcolor3", "pcolor4", "pcolor5"}};

}  // namespace quor
