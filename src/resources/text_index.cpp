#include "resources/text_index.h"

#include <vector>

#include "resources/loadvar.h"

namespace quor {

namespace {

// by_number[n]: the first line numbered n, the last line where no line has that number; numbers
// past its end find past_end, the last line.
std::vector<IndexedLine> by_number;
IndexedLine past_end{};

}  // namespace

void index_text() {
  std::vector<Ptext> first_of_number;
  Ptext last_line = nullptr;
  for (Ptext p = text; p != nullptr; p = p->next) {
    if (p->nr >= first_of_number.size()) first_of_number.resize(std::size_t{p->nr} + 1, nullptr);
    if (first_of_number[p->nr] == nullptr) first_of_number[p->nr] = p;
    last_line = p;
  }
  by_number.clear();
  for (const Ptext p : first_of_number) by_number.push_back({p != nullptr ? p : last_line});
  past_end = {last_line};
}

IndexedLine& text_line(Word nr) {
  return nr < by_number.size() ? by_number[nr] : past_end;
}

}  // namespace quor
