// quor-inf's command line: help that explains itself, usage errors (exit 2) and bad input
// (exit 1) that names the file, the line and the column.

#include <gtest/gtest.h>

#include "inf_tool.h"

namespace quor::test {
namespace {

// Runs the quor-inf tool with good and faulty command lines and compares its exit code and output
// with tables of cases. The tests go from the outside in: help, then wrong combinations of
// arguments, then empty paths, then sources with faulty content. Exit code 2 means the arguments
// were refused, and 1 that a source was read and found at fault. The failing runs must also
// explain themselves in a single line and leave no output file behind.
TEST(InfCli, HelpExplainsEachCommand) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> mentions;
  };
  const std::vector<Case> cases = {
      {{"--help"}, {"build", "check", "dump"}},
      {{"build", "--help"},
       {"--output", "--from", "--text", "--message", "--message-file", "--font", "--plane",
        "--plane-table", "--align", "PSF"}},
      {{"check", "--help"}, {"FILE", "plane-table rule"}},
      {{"dump", "--help"}, {"FILE", "DIR", "crawl.txt", "message.txt", "font.txt", "plane.csv"}},
  };
  ScratchFolder scratch;
  for (const Case& c : cases) {
    const ToolRun run = run_inf(c.args, scratch);
    // Help that was asked for is a success and goes to standard output, unlike the hint that ends
    // a usage error.
    EXPECT_EQ(run.exit_code, 0) << c.args[0];
    for (const std::string& word : c.mentions) {
      EXPECT_NE(run.out.find(word), std::string::npos) << c.args[0] << " lacks " << word;
    }
  }
}

TEST(InfCli, UsageErrorsExitWith2) {
  ScratchFolder scratch;
  // The crawl text is real, as are the font and plane settings, so nothing but the arguments can
  // cause the failure.
  write_file(scratch / "crawl.txt", "A\n");
  const std::string text = (scratch / "crawl.txt").string();
  const std::string font = content_file("font.txt");
  const std::string plane = content_file("plane.conf");
  const std::string out = (scratch / "a.inf").string();
  // The build cases leave out one required option at a time, then join options that exclude each
  // other, then give a bad value or an unknown option. Some name files that would fail if read:
  // plane.conf is no table, and a.inf is never made. Exit 2 instead of 1 shows that the arguments
  // are judged before any file is opened.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"unpack"},
      {"build"},
      {"build", "--text", text, "--message", "m", "--font", font, "--plane", plane},
      {"build", "--message", "m", "--font", font, "--plane", plane, "-o", out},
      {"build", "--text", text, "--font", font, "--plane", plane, "-o", out},
      {"build", "--text", text, "--message", "m", "--plane", plane, "-o", out},
      {"build", "--text", text, "--message", "m", "--font", font, "-o", out},
      {"build", "--text", text, "--message", "m", "--message-file", text, "--font", font, "--plane",
       plane, "-o", out},
      {"build", "--text", text, "--message", "m", "--font", font, "--plane", plane, "--plane-table",
       plane, "-o", out},
      {"build", "--from", scratch.path().string(), "--text", text, "-o", out},
      {"build", "--text", text, "--message", "m", "--font", font, "--plane", plane, "--align",
       "right", "-o", out},
      {"check"},
      {"check", out, out},
      {"dump", out},
      {"build", "--text", text, "--message", "m", "--font", font, "--plane", plane, "-o", out,
       "--scale", "2"},
  };
  for (const auto& args : cases) {
    const ToolRun run = run_inf(args, scratch);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(run.exit_code, 2) << shown << run.err;
    // One newline means one line of error, so the tool must not print its whole usage text here.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << run.err;
    EXPECT_NE(run.err.find("Run with --help for more information."), std::string::npos) << shown;
    // The file a.inf is shared by the cases and has to stay absent throughout, or a later case
    // would fail for an earlier one's output.
    EXPECT_FALSE(std::filesystem::exists(out)) << shown;
  }
}

// Each case writes one faulty source; the error names it at the line and column given.
// An empty path names no file: said of the option, not as the fault of a file called "".
TEST(InfCli, EmptyPathsAreUsageErrorsNamingTheOption) {
  ScratchFolder scratch;
  const std::string font = content_file("font.txt");
  const std::string plane = content_file("plane.conf");
  const std::string text = content_file("crawl.txt");
  const std::string out = (scratch / "a.inf").string();
  // An empty name gives the content folder itself, which is what --from takes.
  const std::string content = content_file("");
  // Every other argument is usable where the case needs one, so the empty path is what gets
  // reported. In the last case a.inf doesn't exist, yet DIR must be named: empty paths are found
  // before FILE is opened. Arguments without an option go by their placeholder in the help.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"build", "--from", content, "-o", ""}, "--output"},
      {{"build", "--from", "", "-o", out}, "--from"},
      {{"build", "--text", "", "--message", "m", "--font", font, "--plane", plane, "-o", out},
       "--text"},
      {{"build", "--text", text, "--message-file", "", "--font", font, "--plane", plane, "-o", out},
       "--message-file"},
      {{"build", "--text", text, "--message", "m", "--font", "", "--plane", plane, "-o", out},
       "--font"},
      {{"build", "--text", text, "--message", "m", "--font", font, "--plane", "", "-o", out},
       "--plane"},
      {{"build", "--text", text, "--message", "m", "--font", font, "--plane-table", "", "-o", out},
       "--plane-table"},
      {{"preview", ""}, "DIR"},
      {{"check", ""}, "FILE"},
      {{"dump", "", (scratch / "d").string()}, "FILE"},
      {{"dump", out, ""}, "DIR"},
  };
  for (const auto& [args, option] : cases) {
    const ToolRun run = run_inf(args, scratch);
    EXPECT_EQ(run.exit_code, 2) << option;
    // Compares the whole output, so a second message or a changed hint fails too.
    EXPECT_EQ(run.err, "quor-inf: " + option +
                           ": the path is empty. Run with --help for more information.\n");
    EXPECT_FALSE(std::filesystem::exists(out)) << option;
  }
}

// One faulty source and the error it must cause. A line of 0 means the error names the file alone,
// for faults such as a missing setting that no single line holds.
struct BadInput {
  const char* name;
  const char* file;  // the faulty source, written with content
  std::string content;
  int line;
  int column;  // 0: the error names no column
  const char* what;
};

// GoogleTest finds this by its name and argument types when it prints a parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const BadInput& c, std::ostream* os) {
  *os << c.name;
}

// TEST_P needs a fixture class to carry its parameter; there is no shared state, as each case
// makes its own scratch folder.
class InfBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(InfBadInput, ExitsWith1NamingFileLineAndColumn) {
  const BadInput& c = GetParam();
  ScratchFolder scratch;
  // Sound versions of the sources come first, and the faulty one then replaces its namesake, so
  // each case has exactly one fault. Writing them in the other order would wipe it out.
  write_file(scratch / "crawl.txt", "Hello\n");
  write_file(scratch / "message.txt", "Hi\n");
  write_file(scratch / "font.txt", read_file_text(content_file("font.txt")));
  write_file(scratch / "plane.conf", read_file_text(content_file("plane.conf")));
  // Settings and a table exclude each other on the command line, so a plane.csv case has to switch
  // the option as well as the path.
  const bool table = std::string(c.file) == "plane.csv";
  write_file(scratch / c.file, c.content);
  const ToolRun run = run_inf({"build", "--text", (scratch / "crawl.txt").string(),
                               "--message-file", (scratch / "message.txt").string(), "--font",
                               (scratch / "font.txt").string(), table ? "--plane-table" : "--plane",
                               (scratch / (table ? "plane.csv" : "plane.conf")).string(), "-o",
                               (scratch / "a.inf").string()},
                              scratch);
  EXPECT_EQ(run.exit_code, 1);
  std::string place = (scratch / c.file).string() + ":";
  if (c.line > 0) place += std::to_string(c.line) + ":";
  if (c.column > 0) place += std::to_string(c.column) + ":";
  // The space after the last colon rules out extra numbers, so an error that names a column where
  // none is expected fails.
  EXPECT_EQ(run.err.rfind(place + " ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(c.what), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // Sources may hold escape, carriage return or form feed; the error has to show them in a
  // printable form, since raw ones could change the terminal.
  EXPECT_EQ(run.err.find_first_of("\x1b\r\f"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(scratch / "a.inf"));
}

std::string long_plane_row() {
  std::string row = "0,0";
  for (int j = 0; j < 320; ++j) row += "," + std::to_string(j);
  return row + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Sources, InfBadInput,
    ::testing::Values(
        BadInput{"euro_in_crawl", "crawl.txt", "Fine\nab\u20AC\n", 2, 3,
                 "\u20AC (U+20AC) is not in code page 437"},
        BadInput{"form_feed_in_crawl", "crawl.txt", "a\fb\n", 1, 2,
                 ": U+000C is not in code page 437"},
        BadInput{"character_after_a_tab", "crawl.txt", "a\t\u20AC\n", 1, 9,
                 "\u20AC (U+20AC) is not"},
        BadInput{"line_of_41_with_tabs", "crawl.txt", "\t\t\t\t" + std::string(9, 'L') + "\n", 1,
                 41, "41 cells"},
        BadInput{"not_utf8", "crawl.txt", "ok\n\xC3(\n", 2, 1, "not UTF-8"},
        BadInput{"crawl_line_of_41", "crawl.txt", "x\n" + std::string(41, 'L') + "\n", 2, 41,
                 "at most 40"},
        BadInput{"empty_crawl", "crawl.txt", "", 0, 0, "no line"},
        BadInput{"crawl_of_8185_lines", "crawl.txt", std::string(8185, '\n'), 8185, 1,
                 "at most 8184 lines"},
        BadInput{"message_of_256", "message.txt",
                 std::string(200, 'm') + "\n" + std::string(60, 'n') + "\n", 2, 55, "at most 255"},
        BadInput{"zero_width_space_by_its_code", "crawl.txt", "a\u200Bb\n", 1, 2,
                 ": U+200B is not in code page 437"},
        BadInput{"message_character", "message.txt", "fine\nfine \u00A9\n", 2, 6,
                 "\u00A9 (U+00A9) is not"},
        BadInput{"font_cell", "font.txt", "glyph 65\n........\n...x....\n", 3, 4, "'#'"},
        BadInput{"font_short_glyph", "font.txt", "glyph 65\n........\n", 3, 1, "8 rows"},
        BadInput{"font_code", "font.txt", "glyph 256\n", 1, 7, "0..255"},
        BadInput{"font_character_mismatch", "font.txt", "glyph 66 A\n", 1, 10, "code 65"},
        BadInput{"setting_unknown", "plane.conf", "tilt = 30\n  width = 3\n", 2, 3, "unknown"},
        BadInput{"setting_out_of_range", "plane.conf",
                 "tilt = 95\neye_height=1\neye_distance=1\nnear_width=1\nbottom=0\n", 1, 8,
                 "0..90"},
        BadInput{"setting_missing", "plane.conf", "tilt = 30\n", 0, 0, "eye_height"},
        // Would pass every range check and reach a conversion to an integer.
        BadInput{"setting_nan", "plane.conf", "tilt = nan\n", 1, 8, "\"nan\" is not a number"},
        BadInput{"setting_infinite", "plane.conf", "tilt = 1\neye_height = -inf\n", 2, 14,
                 "\"-inf\" is not a number"},
        // Bytes echoed from the input never reach the terminal as they are.
        BadInput{"escape_in_setting_name", "plane.conf", "\x1b[2J\r = 3\n", 1, 1,
                 "unknown setting \"\\x1b[2J\\r\""},
        BadInput{"malformed_utf8_in_field", "plane.csv", "NR,100\n0,0,\xff\x1b\n", 2, 5,
                 "\"\uFFFD\\x1b\" is not a whole number"},
        BadInput{"setting_rises_above_the_page", "plane.conf",
                 "tilt=90\neye_height=0\neye_distance=50\nnear_width=320\nbottom=190\n", 0, 0,
                 "above 199"},
        BadInput{"table_field", "plane.csv", "NR,100\n0,0,zero\n", 2, 5, "not a whole number"},
        BadInput{"table_row_order", "plane.csv", "NR,100\n1,0\n", 2, 1, "expected row 0"},
        BadInput{"table_short", "plane.csv", long_plane_row(), 2, 1, "rows 0..62"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quor::test
