// Folders of sources: dump writes the sources as one would write them (no padding, the plane's
// settings, only the glyphs of one's own), and build --from takes its folder and one laid out as
// content/ alike.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

#include "default_sources.h"
#include "inf_tool.h"
#include "plane_csv.h"
#include "plane_settings.h"

namespace quor::test {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

// Makes missing parent folders too and replaces files of the same name, but leaves other files in
// the folder alone.
void write_folder(const fs::path& folder, const Files& files) {
  fs::create_directories(folder);
  for (const auto& [name, text] : files) write_file(folder / name, text);
}

// The folder's files, each without its comment lines ('#' and ';'), which are dump's own.
Files read_folder(const fs::path& folder) {
  Files files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    std::string text = read_file_text(entry.path());
    // In these two files a line that starts with '#' or ';' is text of the demo, so they are kept
    // exactly as they are.
    if (name != "crawl.txt" && name != "message.txt") {
      std::stringstream in(text);
      text.clear();
      for (std::string line; std::getline(in, line);) {
        // getline drops the line end and "\n" is put back, so a last line without one gains it.
        // The sources compared with this all end in a newline.
        if (!line.starts_with("#") && !line.starts_with(";")) text += line + "\n";
      }
      // The blank line after the comments at its head.
      if (text.starts_with("\n")) text.erase(0, 1);
    }
    files[name] = text;
  }
  return files;
}

// Serves as input and as the expected output of dump, so the order of the keys, the spaces and the
// way numbers are written must be just what write_plane_settings produces.
const std::string default_settings =
    "tilt = 30\neye_height = 150\neye_distance = 260\nnear_width = 320\nbottom = 2\n";

// content/font.txt's glyph for code, its cells turned over.
std::string turned_over_glyph(int code, const std::string& shown) {
  std::stringstream in(read_file_text(content_file("font.txt")));
  // The whole line has to match, so shown must be the character as font.txt writes it: code 65
  // with "A" looks for "glyph 65 A". When nothing matches, the result is this header without rows.
  const std::string header = "glyph " + std::to_string(code) + " " + shown;
  std::string glyph = header + "\n";
  for (std::string line; std::getline(in, line);) {
    if (line != header) continue;
    // The 8 lines after the header are the glyph's rows. They are read from the same stream, so
    // the outer loop goes on behind them.
    for (int r = 0; r < 8 && std::getline(in, line); ++r) {
      for (char& cell : line) cell = cell == '#' ? '.' : '#';
      glyph += line + "\n";
    }
  }
  return glyph;
}

// The default plane's table with a row the crawl never draws raised by one: no settings make it.
std::string table_no_settings_make() {
  auto plane = std::make_unique<TEbene>();
  inf::compute_plane(inf::default_plane_settings(), "plane.conf", *plane);
  // Row 80 lies among rows 63 to 99, which the crawl does not draw. One step off is enough that
  // dump cannot describe the plane by settings and must write plane.csv.
  plane->zeile[80].ypos += 1;
  return inf::write_plane_csv(*plane);
}

// Each case goes from sources to a.inf to dumped sources and on to b.inf. The text has to come
// back as written, and the dumped folder has to build the same bytes.
TEST(InfSourceFolder, DumpWritesBackTheSourcesAsWritten) {
  struct Case {
    const char* name;
    Files sources;
  };
  const std::string messages = "Greetings ...   \n";
  // In the first case 7 spaces and "moved right" are 18 cells, so 11 spaces go before them and the
  // words start after 18. Eight spaces would put them at the same place, (40 - 19) / 2 = 10 and 8,
  // so dump has to choose the smaller number. A crawl.conf is expected only for text at the left,
  // and a font.txt lists only glyphs that differ from the built-in ones.
  const Case cases[] = {
      {"centred, one line moved right by the spaces before it",
       {{"crawl.txt", "HELLO\n\nWORLD OF MINE\n       moved right\n"},
        {"message.txt", messages},
        {"font.txt", "based on built-in\n"},
        {"plane.conf", default_settings}}},
      {"at the left, one line indented",
       {{"crawl.txt", "Title\n  indented\n\nThe end.\n"},
        {"crawl.conf", "align = left\n"},
        {"message.txt", messages},
        {"font.txt", "based on built-in\n"},
        {"plane.conf", default_settings}}},
      {"glyphs of one's own and a steeper plane",
       {{"crawl.txt", "AZ\n"},
        {"message.txt", "AAA ZZZ  \n"},
        {"font.txt",
         "based on built-in\n\n" + turned_over_glyph(65, "A") + "\n" + turned_over_glyph(90, "Z")},
        {"plane.conf",
         "tilt = 45.5\neye_height = 100\neye_distance = 300\nnear_width = 280\nbottom = 10\n"}}},
      {"a table that no settings make",
       {{"crawl.txt", "TABLE\n"},
        {"message.txt", messages},
        {"font.txt", "based on built-in\n"},
        {"plane.csv", table_no_settings_make()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    write_folder(scratch / "mine", c.sources);
    const ToolRun built = run_inf({"build", "--from", "mine", "-o", "a.inf"}, scratch);
    ASSERT_EQ(built.exit_code, 0) << built.err;
    const ToolRun dumped = run_inf({"dump", "a.inf", "dumped"}, scratch);
    ASSERT_EQ(dumped.exit_code, 0) << dumped.err;
    // Comparing the maps covers names as well as texts, so a file too many or too few in the dump
    // fails too.
    EXPECT_EQ(read_folder(scratch / "dumped"), read_folder(scratch / "mine"));
    ASSERT_EQ(run_inf({"build", "--from", "dumped", "-o", "b.inf"}, scratch).exit_code, 0);
    EXPECT_EQ(read_file_bytes(scratch / "b.inf"), read_file_bytes(scratch / "a.inf"));
  }
}

// The default font and plane must be recognised: the font comes back as one line naming the
// built-in one, and the plane as its five settings.
TEST(InfSourceFolder, DefaultFileDumpsToTheDefaultSources) {
  ScratchFolder scratch;
  ASSERT_EQ(build_default(scratch / "Quor.inf", scratch).exit_code, 0);
  ASSERT_EQ(run_inf({"dump", "Quor.inf", "dumped"}, scratch).exit_code, 0);
  const Files dumped = read_folder(scratch / "dumped");
  const Files expected = {{"crawl.txt", read_file_text(content_file("crawl.txt"))},
                          {"message.txt", read_file_text(content_file("message.txt"))},
                          {"font.txt", "based on built-in\n"},
                          {"plane.conf", default_settings}};
  EXPECT_EQ(dumped, expected);
  // content/plane.conf says the same, around its comments.
  const inf::PlaneSettings written =
      inf::parse_plane_settings(read_file_text(content_file("plane.conf")), "plane.conf");
  // Parsing and writing again removes comments and layout, so only the values of
  // content/plane.conf are compared.
  EXPECT_EQ(inf::write_plane_settings(written), default_settings);
}

// build --from and preview on a copy of content/, named as one types it.
TEST(InfSourceFolder, ACopyOfContentBuildsAsContentDoes) {
  ScratchFolder scratch;
  ASSERT_EQ(build_default(scratch / "Quor.inf", scratch).exit_code, 0);
  fs::copy(fs::path(content_file("")), scratch / "mine", fs::copy_options::recursive);
  // The three spellings name one folder, and a slash at the end or ./ in front must not change
  // what is built.
  for (const char* folder : {"mine", "mine/", "./mine/"}) {
    SCOPED_TRACE(folder);
    const ToolRun built = run_inf({"build", "--from", folder, "-o", "copy.inf"}, scratch);
    ASSERT_EQ(built.exit_code, 0) << built.err;
    EXPECT_EQ(read_file_bytes(scratch / "copy.inf"), read_file_bytes(scratch / "Quor.inf"));
  }
}

// Each case spoils a copy of content by removing or adding one file, then expects one line of
// error and no output file.
TEST(InfSourceFolder, AFolderWithoutOneOfItsSourcesIsNamedOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> remove;
    std::vector<std::string> add;
    std::string err;
  };
  const Case cases[] = {
      {"no plane", {"plane.conf"}, {}, "mine/: holds neither plane.conf nor plane.csv"},
      {"both planes",
       {},
       {"plane.csv"},
       "mine/: holds both plane.conf and plane.csv; keep the one to build from"},
      {"no crawl", {"crawl.txt"}, {}, "mine/crawl.txt: no such file"},
      {"crawl settings of another kind",
       {},
       {"crawl.conf"},
       "mine/crawl.conf:1:9: align is centre or left, not \"right\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    fs::copy(fs::path(content_file("")), scratch / "mine", fs::copy_options::recursive);
    for (const std::string& name : c.remove) fs::remove(scratch / "mine" / name);
    for (const std::string& name : c.add) {
      // The added plane.csv is not a full table. The expected message is about both files being
      // there, not about what this one holds.
      write_file(scratch / "mine" / name, name == "crawl.conf" ? "align = right\n" : "NR,100\n");
    }
    const ToolRun run = run_inf({"build", "--from", "mine/", "-o", "a.inf"}, scratch);
    EXPECT_EQ(run.exit_code, 1);
    // The whole of stderr is compared, so a second message about the same fault would fail the
    // test.
    EXPECT_EQ(run.err, c.err + "\n");
    EXPECT_FALSE(fs::exists(scratch / "a.inf"));
  }
}

}  // namespace
}  // namespace quor::test
