// The crawl text a dump writes: each record where it stood, in as few spaces as an alignment
// allows, and the alignment that needs the fewest.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crawl_text.h"

namespace quor::inf {
namespace {

// A record with text starting at cell first (1..40), its length byte the cell of its last one.
String40 record_at(int first, const std::string& text) {
  String40 record;
  record.items.fill(' ');
  for (std::size_t k = 0; k < text.size(); ++k) record[first + static_cast<int>(k)] = text[k];
  record[0] = text.empty() ? 0 : static_cast<Byte>(first - 1 + static_cast<int>(text.size()));
  return record;
}

TEST(CrawlDump, EachRecordComesBackWithTheFewestSpacesItsAlignmentNeeds) {
  struct Case {
    const char* name;
    std::vector<String40> records;
    std::string text;
    Align align;
  };
  const std::string full(40, 'W');
  const Case cases[] = {
      {"centred lines and an empty one",
       {record_at(18, "HELLO"), record_at(1, ""), record_at(19, "ODD")},
       "HELLO\n\nODD\n",
       Align::centre},
      // "moved" at cell 30: after 23 spaces, 28 cells centred start at cell 7 (at the left it
      // would need 29).
      {"a line right of the middle keeps the spaces centring needs",
       {record_at(18, "HELLO"), record_at(30, "moved")},
       "HELLO\n" + std::string(23, ' ') + "moved\n",
       Align::centre},
      {"a line left of the middle takes the whole text to the left",
       {record_at(18, "HELLO"), record_at(1, "x"), record_at(3, "indented")},
       "                 HELLO\nx\n  indented\n",
       Align::left},
      {"a line of 40 stands as both put it: centred",
       {record_at(1, full)},
       full + "\n",
       Align::centre},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CrawlText dumped = write_crawl_text(c.records);
    EXPECT_EQ(dumped.text, c.text);
    EXPECT_EQ(dumped.align, c.align);
    EXPECT_EQ(parse_crawl_text(dumped.text, "crawl.txt", dumped.align), c.records);
  }
}

}  // namespace
}  // namespace quor::inf
