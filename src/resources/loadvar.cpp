#include "resources/loadvar.h"

#include "resources/buf_stream.h"
#include "resources/plane_index.h"
#include "resources/text_index.h"

namespace quor {

PEbene p1 = nullptr;
Tfont font;
Ptext text = nullptr;

void loadvar(std::span<const Byte> file, MessageInit init) {
  TBufStream s;
  String255 st;
  Ptext p;
  Ptext oldp = nullptr;

  p1 = new TEbene;
  s.Init(file, 2048);
  s.Read(p1, sizeof(TEbene));
  for (int g = 0; g <= 255; ++g) s.Read(&font[g], sizeof(Tchar));
  s.Read(&st, sizeof st);
  init(st);

  p = new Rtext{};
  p->nr = 1;
  text = p;
  do {
    s.Read(&p->zeile, sizeof p->zeile);
    if (s.Status == stOk) {
      p->next = new Rtext{};
      p->next->nr = static_cast<Word>(p->nr + 1);
      oldp = p;
      p = p->next;
    }
  } while (s.Status == stOk);

  // The node whose read failed is surplus. Without any complete record it is the head
  // itself, kept as a blank line so that the list is never empty.
  if (oldp != nullptr) {
    delete p;
    oldp->next = nullptr;
  }
  s.Done();
  index_plane();
  index_text();
}

}  // namespace quor
