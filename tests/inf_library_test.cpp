// The tool's library on sources in memory: the same bytes and the same messages as the command
// on files, and a dump that builds back to the bytes it came from.

#include <gtest/gtest.h>

#include <set>

#include "inf_tool.h"
#include "input_error.h"
#include "resource_sources.h"

namespace quor::test {
namespace {

// Gives the same input to the library and to the command and requires equal results: the bytes of
// a build, the names and texts of a dump, the lines of a mistake or a check. Each in-memory source
// pairs a name with a text, by default read from the content files. The command's side goes
// through a scratch folder, so a test runs the command there before it compares.
inf::BuildSources default_sources() {
  inf::BuildSources sources;
  sources.crawl = {"crawl.txt", read_file_text(content_file("crawl.txt"))};
  sources.message = {"message.txt", read_file_text(content_file("message.txt"))};
  sources.font = {"font.txt", read_file_text(content_file("font.txt"))};
  sources.plane = {"plane.conf", read_file_text(content_file("plane.conf"))};
  return sources;
}

TEST(InfLibrary, BuildsTheCommandsBytesAndDumpsBackToThem) {
  ScratchFolder scratch;
  ASSERT_EQ(build_default(scratch / "Quor.inf", scratch).exit_code, 0);
  const std::vector<std::uint8_t> native = read_file_bytes(scratch / "Quor.inf");

  const inf::Built built = inf::build_resource(default_sources());
  EXPECT_EQ(built.bytes, native);
  EXPECT_TRUE(built.warnings.empty());

  const inf::DumpedSources dumped = inf::dump_resource(native, "Quor.inf", false);
  ASSERT_EQ(run_inf({"dump", (scratch / "Quor.inf").string(), (scratch / "src").string()}, scratch)
                .exit_code,
            0);
  std::set<std::string> names;
  // The loop finds a file the command left out or wrote differently; the two sets of names also
  // find one that only the command wrote.
  for (const inf::FolderFile& file : inf::folder_files(dumped)) {
    names.insert(file.name);
    EXPECT_EQ(file.text, read_file_text(scratch / "src" / file.name)) << file.name;
  }
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(scratch / "src")) {
    written.insert(entry.path().filename());
  }
  EXPECT_EQ(names, written);
  EXPECT_EQ(inf::build_resource(inf::dumped_build_sources(dumped)).bytes, native);
}

TEST(InfLibrary, MistakesGiveTheCommandsLine) {
  ScratchFolder scratch;
  const std::string long_line(41, 'x');
  write_file(scratch / "crawl.txt", "HELLO\n" + long_line + "\n");
  const ToolRun native =
      run_inf({"build", "--text", (scratch / "crawl.txt").string(), "--message-file",
               content_file("message.txt"), "--font", content_file("font.txt"), "--plane",
               content_file("plane.conf"), "-o", (scratch / "Quor.inf").string()},
              scratch);
  ASSERT_EQ(native.exit_code, 1);

  inf::BuildSources sources = default_sources();
  // The name is the very path the command is given, since the message begins with it and the two
  // lines must match to the character.
  sources.crawl = {(scratch / "crawl.txt").string(), "HELLO\n" + long_line + "\n"};
  try {
    inf::build_resource(sources);
    FAIL() << "a 41-character line was taken";
  } catch (const inf::InputError& e) {
    EXPECT_EQ(std::string(e.what()) + "\n", native.err);
  }
}

TEST(InfLibrary, CheckReportsWhatTheCommandPrints) {
  ScratchFolder scratch;
  ASSERT_EQ(build_default(scratch / "Quor.inf", scratch).exit_code, 0);
  std::vector<std::uint8_t> bytes = read_file_bytes(scratch / "Quor.inf");
  // Row 0's height is the word at byte 2 and its x values follow from byte 4, two bytes each, low
  // byte first. Column 5 is thus bytes 14 and 15, which become 0xEA60, or 60000, far past the
  // page's last x, 319.
  bytes[4 + 2 * 5] = 0x60;  // plane row 0, column 5 far to the right
  bytes[5 + 2 * 5] = 0xEA;
  write_file(scratch / "Bad.inf", bytes);
  const ToolRun native = run_inf({"check", (scratch / "Bad.inf").string()}, scratch);
  const inf::CheckReport report = inf::check_resource(bytes, (scratch / "Bad.inf").string());
  EXPECT_FALSE(report.sound);
  std::string out;
  std::string err;
  // Faults go to stderr and the rest to stdout, so order is compared within each stream, not
  // between the two.
  for (const inf::CheckLine& line : report.lines) (line.fault ? err : out) += line.text + "\n";
  EXPECT_EQ(out, native.out);
  EXPECT_EQ(err, native.err);
  EXPECT_NE(err.find("Bad.inf: plane row 0, column 5"), std::string::npos) << err;
}

}  // namespace
}  // namespace quor::test
