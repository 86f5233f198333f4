// quor-inf check: a file's layout, its message and the plane-table rules, with the first row and
// column that breaks one; the same rules stop build --plane-table at the line and column.

#include <gtest/gtest.h>

#include <functional>

#include "inf_tool.h"
#include "resources/resource_types.h"

namespace quor::test {
namespace {

// Patches or resizes the bytes of a freshly built default demo, runs the quor-inf tool on the
// result and judges it by exit code and printed text. The offset helpers place each patch: a row
// takes 642 bytes, its height at 2 + 642 * row and then 320 x values of two bytes each. One list
// of rule cases feeds two tests, the check of the patched file and the build from its dumped
// table, so a case added there must fail both ways with the same rule text.
long ypos_at(int row) {
  return 2 + 642L * row;
}
// Takes j from 0 to 319. Row 40, column 319 is at 4 + 25680 + 638 = 26322, the last word before
// row 41's height at 26324.
long xposa_at(int row, int j) {
  return 4 + 642L * row + 2L * j;
}

// Words are stored low byte first, so 40 01 reads as 0x0140 = 320. The index is unchecked: at + 1
// must lie inside bytes.
Word word_at(const std::vector<std::uint8_t>& bytes, long at) {
  return static_cast<Word>(bytes[static_cast<std::size_t>(at)] |
                           (bytes[static_cast<std::size_t>(at) + 1] << 8));
}
void put_word(std::vector<std::uint8_t>& bytes, long at, Word value) {
  bytes[static_cast<std::size_t>(at)] = value & 0xFF;
  bytes[static_cast<std::size_t>(at) + 1] = value >> 8;
}

// A function that returns a value can't use ASSERT_EQ, so a failed build is recorded here and the
// caller still goes on with whatever was read.
std::vector<std::uint8_t> default_file(const ScratchFolder& scratch) {
  EXPECT_EQ(build_default(scratch / "default.inf", scratch).exit_code, 0);
  return read_file_bytes(scratch / "default.inf");
}

TEST(InfCheck, AcceptsWhatBuildWrites) {
  ScratchFolder scratch;
  write_file(scratch / "one.txt", "A\n");
  ASSERT_EQ(run_inf({"build", "--text", (scratch / "one.txt").string(), "--message", "x", "--font",
                     content_file("font.txt"), "--plane", content_file("plane.conf"), "-o",
                     (scratch / "one.inf").string()},
                    scratch)
                .exit_code,
            0);
  ASSERT_EQ(build_default(scratch / "default.inf", scratch).exit_code, 0);
  for (const char* file : {"one.inf", "default.inf"}) {
    const ToolRun run = run_inf({"check", (scratch / file).string()}, scratch);
    EXPECT_EQ(run.exit_code, 0) << file << ": " << run.err;
    EXPECT_NE(run.out.find((scratch / file).string() + ": sound"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
  }
}

TEST(InfCheck, CountsRecordsAndTrailingBytes) {
  ScratchFolder scratch;
  auto bytes = default_file(scratch);
  // The default crawl is longer than three records, so this cuts the file; the 7 bytes left over
  // are too few for a fourth record. They are reported but don't make the file unsound.
  bytes.resize(text_offset + 3 * text_record_bytes + 7, 'A');
  write_file(scratch / "a.inf", bytes);
  const ToolRun run = run_inf({"check", (scratch / "a.inf").string()}, scratch);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("3 text records"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("7 trailing bytes"), std::string::npos) << run.out;
}

TEST(InfCheck, RejectsFilesWithoutTheFixedPartOrARecord) {
  struct Case {
    long size;
    const char* why;
  };
  // The sizes sit on both sides of each limit: one byte short of the fixed part, the fixed part
  // alone, one byte short of a first record, and one record past 8184. Growing with spaces gives
  // each added record a length byte of 32, which fits its 40 cells, so the size alone is at fault.
  for (const Case& c :
       {Case{0, "is 0 bytes long; plane table, font and message need 80842"},
        Case{text_offset - 1, "is 80841 bytes long; plane table, font and message need 80842"},
        Case{text_offset, "holds no text line"},
        Case{text_offset + text_record_bytes - 1, "holds no text line"},
        Case{text_offset + text_record_bytes * 8185, "holds more than 8184 text lines"}}) {
    ScratchFolder scratch;
    auto bytes = default_file(scratch);
    bytes.resize(static_cast<std::size_t>(c.size), ' ');
    write_file(scratch / "a.inf", bytes);
    const ToolRun run = run_inf({"check", (scratch / "a.inf").string()}, scratch);
    EXPECT_EQ(run.exit_code, 1) << c.size;
    // rfind with position 0 matches at the start only, so the path and reason must open the error
    // output.
    EXPECT_EQ(run.err.rfind((scratch / "a.inf").string() + ": " + c.why, 0), 0u) << run.err;
  }
}

TEST(InfCheck, MissingFileIsBadInput) {
  ScratchFolder scratch;
  const ToolRun run = run_inf({"check", (scratch / "none.inf").string()}, scratch);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find((scratch / "none.inf").string() + ":"), std::string::npos) << run.err;
}

// A fault to make in a sound file, and the place and words the tool must then report for it.
struct RuleCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> patch;
  int row;
  int column;  // -1: the row's height
  const char* rule;
};

// Each patch must leave its fault as the first one in the table. The x of row 12 has to start at 1
// or more, since 0 - 1 would be stored as 65535 and break the other rule. In row 40 an x of 320
// against a first x of 0 is one past the 319 allowed. The last case patches row 9 before row 5 and
// expects row 5, so faults are reported by row, not by kind.
const std::vector<RuleCase>& rule_cases() {
  static const std::vector<RuleCase> cases = {
      {"height_above_199", [](auto& b) { put_word(b, ypos_at(7), 200); }, 7, -1, "above 199"},
      {"height_far_above_199_in_last_drawn_row", [](auto& b) { put_word(b, ypos_at(62), 65535); },
       62, -1, "above 199"},
      {"x_left_of_first",
       [](auto& b) { put_word(b, xposa_at(12, 100), word_at(b, xposa_at(12, 0)) - 1); }, 12, 100,
       "left of the row's first x"},
      {"run_wider_than_320",
       [](auto& b) {
         put_word(b, xposa_at(40, 0), 0);
         put_word(b, xposa_at(40, 319), 320);
       },
       40, 319, "more than 319 right"},
      {"first_of_two_faults",
       [](auto& b) {
         put_word(b, ypos_at(9), 300);
         put_word(b, xposa_at(5, 3), 0xFFFF);
       },
       5, 3, "more than 319 right"},
  };
  return cases;
}

TEST(InfCheck, RejectsEachPlaneRuleAtItsRowAndColumn) {
  for (const RuleCase& c : rule_cases()) {
    ScratchFolder scratch;
    auto bytes = default_file(scratch);
    c.patch(bytes);
    write_file(scratch / "a.inf", bytes);
    const ToolRun run = run_inf({"check", (scratch / "a.inf").string()}, scratch);
    EXPECT_EQ(run.exit_code, 1) << c.name;
    std::string place = "plane row " + std::to_string(c.row);
    if (c.column >= 0) place += ", column " + std::to_string(c.column);
    // The closing colon makes the match exact: column 3 can't pass for column 31, nor a height
    // fault for one that also names a column.
    EXPECT_NE(run.err.find(place + ": "), std::string::npos) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.rule), std::string::npos) << c.name << ": " << run.err;
  }
}

TEST(InfCheck, RowsTheCrawlNeverDrawsAreFree) {
  ScratchFolder scratch;
  auto bytes = default_file(scratch);
  // The rules end with row 62. These values would break both the height and the x rules in any row
  // up to there.
  for (int row = 63; row <= 99; ++row) {
    put_word(bytes, ypos_at(row), 999);
    put_word(bytes, xposa_at(row, 1), 0);
    put_word(bytes, xposa_at(row, 2), 60000);
  }
  write_file(scratch / "a.inf", bytes);
  EXPECT_EQ(run_inf({"check", (scratch / "a.inf").string()}, scratch).exit_code, 0);
}

// The 1-based character column where field number index (0-based) of a CSV line starts.
int column_of_field(const std::string& line, int index) {
  std::size_t at = 0;
  // Steps past one comma per field, so the line needs at least index commas. In "5,12,40" index 0
  // gives column 1, index 1 gives 3 and index 2 gives 6.
  for (int i = 0; i < index; ++i) at = line.find(',', at) + 1;
  return static_cast<int>(at) + 1;
}

TEST(InfCheck, BuildFromATableNamesTheLineAndColumnOfABrokenRule) {
  for (const RuleCase& c : rule_cases()) {
    ScratchFolder scratch;
    auto bytes = default_file(scratch);
    c.patch(bytes);
    write_file(scratch / "a.inf", bytes);
    // A dump must succeed on a table that breaks a rule; the refusal belongs to the build that
    // follows.
    ASSERT_EQ(run_inf({"dump", (scratch / "a.inf").string(), (scratch / "src").string()}, scratch)
                  .exit_code,
              0);
    const std::string table = read_file_text(scratch / "src/plane.csv");
    // Find the line of the row and the column of the field at fault.
    int line = 0;
    std::string text;
    std::size_t start = 0;
    for (int n = 1; start < table.size(); ++n) {
      const std::size_t end = table.find('\n', start);
      const std::string candidate = table.substr(start, end - start);
      // The comma keeps row 5 from matching the line of row 50.
      if (candidate.starts_with(std::to_string(c.row) + ",")) {
        line = n;
        text = candidate;
        break;
      }
      start = end + 1;
    }
    ASSERT_GT(line, 0) << c.name;
    // A table line holds the row number, the height, then the x values. A height is therefore
    // field 1 and column 3 is field 5.
    const int column = column_of_field(text, c.column < 0 ? 1 : 2 + c.column);
    const ToolRun run =
        run_inf({"build", "--from", (scratch / "src").string(), "-o", (scratch / "b.inf").string()},
                scratch);
    EXPECT_EQ(run.exit_code, 1) << c.name;
    const std::string place = (scratch / "src/plane.csv").string() + ":" + std::to_string(line) +
                              ":" + std::to_string(column) + ": ";
    EXPECT_NE(run.err.find(place), std::string::npos) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.rule), std::string::npos) << c.name << ": " << run.err;
    EXPECT_FALSE(std::filesystem::exists(scratch / "b.inf")) << c.name;
  }
}

TEST(InfCheck, WarnsOfCharactersWhoseGlyphIsBlank) {
  ScratchFolder scratch;
  // A font of A and B alone: é (code 130) is blank; nul, space and no-break space are meant to be.
  std::string font;
  // One inked pixel in the first row is enough for a glyph not to count as blank.
  for (const char* code : {"65", "66"}) {
    font += std::string("glyph ") + code + "\n#.......\n";
    for (int row = 2; row <= 8; ++row) font += "........\n";
  }
  write_file(scratch / "font.txt", font);
  // The line is five cells: nul, A, B, no-break space and é. Centring puts (40 - 5) / 2 = 17
  // spaces before it, so it starts at cell 18 and é lands in cell 22, as the warning below
  // expects.
  write_file(scratch / "crawl.txt", "\u2400AB\u00A0\u00E9\n");
  ASSERT_EQ(run_inf({"build", "--text", (scratch / "crawl.txt").string(), "--message",
                     "hi \u00E9\u00E9", "--font", (scratch / "font.txt").string(), "--plane",
                     content_file("plane.conf"), "-o", (scratch / "a.inf").string()},
                    scratch)
                .exit_code,
            0);
  const ToolRun run = run_inf({"check", (scratch / "a.inf").string()}, scratch);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("warning: character \u00E9 (code 130) in text line 1, cell 22"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("warning: character h (code 104) in the message, character 1"),
            std::string::npos)
      << run.out;
  // The message holds é twice as well, but the warning for the text line has already covered that
  // character.
  EXPECT_EQ(run.out.find("(code 130) in the message"), std::string::npos)
      << "one warning per character: " << run.out;
  // Nul and no-break space come from the crawl line and space from the message, so each would be
  // warned of if it weren't exempt.
  for (const char* blank : {"(code 0)", "(code 32)", "(code 255)"}) {
    EXPECT_EQ(run.out.find(blank), std::string::npos) << blank << ": " << run.out;
  }
}

}  // namespace
}  // namespace quor::test
