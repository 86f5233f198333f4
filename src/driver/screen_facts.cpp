#include "driver/screen_facts.h"

#include "core/page.h"
#include "driver/quor.h"
#include "effects/colorp.h"
#include "effects/sinus.h"
#include "resources/loadvar.h"

namespace quor {

namespace {

constexpr int page_width = 320;
constexpr int page_height = 200;

// The plane-table row that Starwars drew last on page row r: of the rows visited, each that
// differs in height from the one before is drawn, a later one over an earlier.
void add_crawl_row(std::vector<std::string>& lines, int row) {
  if (!p1) return;
  const Word visited = haupt_locals.ypos;
  Word previous = 1000;
  int drawn = -1;
  for (Word i = 0; i <= visited && i <= 99; ++i) {
    const Word height = p1->zeile[i].ypos;
    if (height != previous && page_height - 1 - height == row) drawn = i;
    previous = height;
  }
  if (drawn < 0) return;
  const Tzeile& z = p1->zeile[drawn];
  lines.push_back("crawl: plane-table row " + std::to_string(drawn) + ", ypos " +
                  std::to_string(z.ypos) + ", xposa " + std::to_string(z.xposa[0]) + ".." +
                  std::to_string(z.xposa[319]));
}

void add_scroller_column(std::vector<std::string>& lines, int x, int row, int page) {
  // Zeigen draws into vy; between frames vy is already the next page to draw.
  if (page == vy || sinus.message[0] == 0) return;
  if (x < sinus.xbegin || x > sinus.xend) return;
  const Word top = sinus.column_top(static_cast<Word>(x));
  if (row < top || row > top + 7) return;
  lines.push_back("scroller: column " + std::to_string(x) + ", rows " + std::to_string(top) + ".." +
                  std::to_string(top + 7));
  lines.push_back(std::string("  colour procedure ") + colpa_names[scroller_farbe]);
}

}  // namespace

ColourRing colour_ring() {
  return {ring_s, ring_s + ring_nr};
}

std::vector<std::string> screen_facts(int x, int y) {
  std::vector<std::string> lines;
  if (x < 0 || x >= page_width || y < 0 || y >= 2 * page_height) return lines;
  const int page = y / page_height * page_height;
  add_crawl_row(lines, y - page);
  add_scroller_column(lines, x, y - page, page);
  return lines;
}

}  // namespace quor
