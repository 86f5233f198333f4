#include "effects/sinus.h"

#include <cmath>

#include "core/page.h"
#include "effects/colorp.h"
#include "resources/loadvar.h"
#include "video/vga13asm.h"

namespace quor {

Tsinus sinus;

void Tsinus::init(const String255& s) {
  constexpr long double rad_per_degree = 3.14159265358979323846264338327950288L / 180.0L;
  for (int i = 0; i <= 511; ++i) {
    const Single d = static_cast<Single>(static_cast<long double>(i) / 512 * 360);
    const Single r = static_cast<Single>(d * rad_per_degree);
    trig[i] = static_cast<Single>(std::sin(static_cast<long double>(r)));
  }
  message = s;
  xbegin = 0;
  ypos = 64;
  xend = 319;
  xfak = 2;
  yfak = 50;
  tp1 = 0;
  s1 = 0;
  h1 = 50;
  hi1 = 1;
  y1 = -1;
}

void Tsinus::Rechnen() {
  yfak = static_cast<Word>(yfak + y1);
  if (yfak > 62 || yfak == 0) {
    y1 = static_cast<Integer>(-y1);
    yfak = static_cast<Word>(yfak + y1);
  }
  // The picture depends on s1 only modulo 8 x the message length, so where s1 would pass
  // 65535 it restarts at that modulus instead of wrapping, which would make the text jump.
  const LongInt next = LongInt{s1} + 2;
  const LongInt ring = 8 * LongInt{message[0]};
  s1 = static_cast<Word>(next > 65535 && ring > 0 ? next % ring : next);
  tp1 = static_cast<Word>(tp1 + 10);
  if (tp1 > 511) tp1 = static_cast<Word>(tp1 - 512);
}

void Tsinus::Zeigen(Byte farbe) {
  Word x = xbegin;
  const Byte l = message[0];
  if (l == 0) return;  // nothing to scroll
  Word s4 = static_cast<Word>((s1 / 8) % l + 1);
  Word s2 = static_cast<Word>(s1 % 8 + 1);
  Tvertline cc;
  while (x <= xend) {
    cc = font[message[s4]][s2];
    const Word y = column_top(x);
    colpa[farbe](cc, xbegin, y);
    Putvl_a(x, static_cast<Word>(y + vy), cc, 8);
    ++x;
    ++s2;
    if (s2 > 8) {
      s2 = 1;
      ++s4;
      if (s4 > l) s4 = 1;
    }
  }
}

Word Tsinus::column_top(Word x) const {
  const Byte yf = static_cast<Byte>(yfak & 63);
  // A byte times a single is exact in double precision, so the truncation sees the true height.
  const double wave = static_cast<double>(yf) * trig[(xfak * x + tp1) & 511];
  return static_cast<Word>(ypos + static_cast<Integer>(wave));
}

void Tsinus::done() {}

}  // namespace quor
