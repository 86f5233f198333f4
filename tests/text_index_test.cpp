#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "resources/loadvar.h"
#include "resources/text_index.h"

namespace quor {
namespace {

// The crawl's own way to find a line: from the head until the number or the last line.
Ptext walk_from_head(Word nr) {
  Ptext p = text;
  while (p->nr != nr && p->next != nullptr) p = p->next;
  return p;
}

class TextIndex : public ::testing::Test {
 protected:
  void TearDown() override { text = nullptr; }
  void set_list(const std::vector<Word>& numbers) {
    nodes.clear();
    for (const Word nr : numbers) {
      Rtext& node = nodes.emplace_back();
      node.nr = nr;
      if (nodes.size() > 1) nodes[nodes.size() - 2].next = &node;
    }
    text = &nodes.front();
    index_text();
  }
  std::deque<Rtext> nodes;
};

TEST_F(TextIndex, FindsWhatTheWalkFromTheHeadFinds) {
  // As the loader numbers them, and lists made by hand: gaps, repeats, out of order.
  const std::vector<std::vector<Word>> lists = {{1}, {1, 2, 3},    {1, 1, 2}, {3, 1, 2},
                                                {5}, {2, 4, 2, 9}, {0, 1}};
  for (const auto& list : lists) {
    set_list(list);
    for (Word nr = 0; nr <= 12; ++nr) {
      ASSERT_EQ(text_line(nr).line, walk_from_head(nr))
          << "list of " << list.size() << ", line " << nr;
    }
  }
}

TEST_F(TextIndex, LongListAndLinesPastItsEnd) {
  std::vector<Word> numbers;
  for (Word nr = 1; nr <= 8184; ++nr) numbers.push_back(nr);
  set_list(numbers);
  for (const Word nr : {Word{1}, Word{2}, Word{4000}, Word{8184}, Word{8185}, Word{65535}}) {
    EXPECT_EQ(text_line(nr).line, walk_from_head(nr)) << nr;
  }
  EXPECT_EQ(text_line(8185).line, &nodes.back());
}

// A new list is found as it stands, and what the crawl kept of the old lines' cells is gone.
TEST_F(TextIndex, IndexingAgainFollowsANewList) {
  set_list({1, 2, 3, 4});
  for (const Word nr : {Word{1}, Word{3}, Word{9}}) {
    text_line(nr).inked_cells = 0x15;
    text_line(nr).rows_known = 0x81;
  }
  set_list({1, 2});
  EXPECT_EQ(text_line(3).line, &nodes.back());
  EXPECT_EQ(text_line(4).line, &nodes.back());
  for (const Word nr : {Word{1}, Word{3}, Word{9}}) {
    EXPECT_EQ(text_line(nr).inked_cells, IndexedLine::cells_unknown) << nr;
    EXPECT_EQ(text_line(nr).rows_known, 0) << nr;
  }
}

}  // namespace
}  // namespace quor
