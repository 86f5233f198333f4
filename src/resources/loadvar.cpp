#include "resources/loadvar.h"

#include "resources/buf_stream.h"

namespace quor {

PEbene p1 = nullptr;
Tfont font;
Ptext text = nullptr;

namespace {
const std::vector<Byte>* held_file = nullptr;
}  // namespace

void hold_resource_file(const std::vector<Byte>* bytes) {
  held_file = bytes;
}

void loadvar(MessageInit init) {
  TBufStream s;
  String255 st;
  Ptext p;
  Ptext oldp = nullptr;

  p1 = new TEbene;
  if (held_file != nullptr) {
    s.InitMemory(*held_file, 2048);
  } else {
    s.Init(resource_file_name, 2048);
  }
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
}

}  // namespace quor
