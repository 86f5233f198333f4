#include "resources/text_index.h"

#include <vector>

#include "resources/loadvar.h"

namespace quor {

namespace {

// by_number[n]: the first line numbered n, null where no line has that number.
std::vector<Ptext> by_number;
Ptext last_line = nullptr;

}  // namespace

void index_text() {
  by_number.clear();
  last_line = nullptr;
  for (Ptext p = text; p != nullptr; p = p->next) {
    if (p->nr >= by_number.size()) by_number.resize(std::size_t{p->nr} + 1, nullptr);
    if (by_number[p->nr] == nullptr) by_number[p->nr] = p;
    last_line = p;
  }
}

Ptext text_line(Word nr) {
  if (nr < by_number.size() && by_number[nr] != nullptr) return by_number[nr];
  return last_line;
}

}  // namespace quor
