// quor-inf build -o and dump: files replaced whole or not at all, never written through a link.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "inf_tool.h"

namespace quor::test {
namespace {

namespace fs = std::filesystem;

// A folder is listed in no fixed order; the set sorts the names so that two listings can be
// compared. Subfolders are named but not entered.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// quor-inf with a file size limit of `blocks` (of 512 bytes), as on a nearly full disk; the
// shell leaves SIGXFSZ as it is, so quor-inf itself must not die of it.
ToolRun run_inf_on_full_disk(const std::vector<std::string>& args, int blocks,
                             const ScratchFolder& scratch) {
  // The limit is set in the shell that then starts quor-inf, which inherits it; the test program
  // keeps its own. It holds for each file by itself, not for their sum.
  std::string command = "ulimit -f " + std::to_string(blocks) + "; " + quoted(QUOR_INF_BINARY);
  for (const std::string& arg : args) command += " " + quoted(arg);
  command += " 2>" + quoted((scratch / ".err").string());
  const int status = std::system(command.c_str());
  // Standard output is not caught, so out stays empty and tests can look only at the exit code and
  // err.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", read_file_text(scratch / ".err")};
}

// What dump writes for the default demo, and what an earlier dump of another file may have left.
const std::set<std::string> dumped = {"crawl.txt", "font.txt", "message.txt", "plane.conf"};
// Dump writes crawl.conf for text at the left and plane.csv for a plane without settings. The
// default demo needs neither, so dumping it has to remove old ones.
const std::set<std::string> left_out = {"crawl.conf", "plane.csv"};

// The default font with every glyph's cells turned over, so that none is the built-in one: a
// font.txt of some 25 KB.
std::string turned_over_font() {
  std::istringstream in(read_file_text(content_file("font.txt")));
  std::string font;
  for (std::string line; std::getline(in, line);) {
    // Only a glyph's rows have 8 characters that are all '#' or '.'; headers and other lines pass
    // through unchanged.
    if (line.size() == 8 && line.find_first_not_of("#.") == std::string::npos) {
      for (char& cell : line) cell = cell == '#' ? '.' : '#';
    }
    font += line + "\n";
  }
  return font;
}

TEST(InfWrite, FullDiskKeepsTheOldResourceFileAndLeavesNoTemporary) {
  ScratchFolder scratch;
  // The output gets a folder of its own because .err is written to the scratch folder and would
  // show up in the listing.
  fs::create_directory(scratch / "out");
  const fs::path inf = scratch / "out" / "Quor.inf";
  write_file(inf, "the old file");
  // 4 blocks are 2048 bytes, while the plane table alone takes more than 64000, so the build must
  // fail while writing.
  const ToolRun run =
      run_inf_on_full_disk({"build", "--text", content_file("crawl.txt"), "--message-file",
                            content_file("message.txt"), "--font", content_file("font.txt"),
                            "--plane", content_file("plane.conf"), "-o", inf.string()},
                           4, scratch);
  EXPECT_EQ(run.exit_code, 1);
  // The message names the file asked for, not a temporary one.
  EXPECT_EQ(run.err, inf.string() + ": File too large\n");
  EXPECT_EQ(read_file_text(inf), "the old file");
  // Any other name here would be a temporary file left behind by the failed build.
  EXPECT_EQ(names_in(scratch / "out"), std::set<std::string>{"Quor.inf"});
}

TEST(InfWrite, FullDiskKeepsTheOldSourcesTogether) {
  ScratchFolder scratch;
  // The default font would dump as a single line and fit under the limit. With all glyphs changed,
  // font.txt has to list them and grows too large.
  write_file(scratch / "font.txt", turned_over_font());
  ASSERT_EQ(run_inf({"build", "--text", content_file("crawl.txt"), "--message-file",
                     content_file("message.txt"), "--font", (scratch / "font.txt").string(),
                     "--plane", content_file("plane.conf"), "-o", (scratch / "Quor.inf").string()},
                    scratch)
                .exit_code,
            0);
  fs::create_directory(scratch / "src");
  std::set<std::string> before = dumped;
  // The files that a successful dump would remove are planted as well, to show that a failed one
  // removes nothing.
  before.insert(left_out.begin(), left_out.end());
  for (const std::string& name : before) write_file(scratch / "src" / name, "old " + name);
  // Room for the crawl and the message, not for the font.
  const ToolRun run = run_inf_on_full_disk(
      {"dump", (scratch / "Quor.inf").string(), (scratch / "src").string()}, 8, scratch);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, (scratch / "src" / "font.txt").string() + ": File too large\n");
  for (const std::string& name : before) {
    // The crawl and the message fit under the limit of 4096 bytes, yet they must stay old too: new
    // ones beside the old font would be a mix of two demos.
    EXPECT_EQ(read_file_text(scratch / "src" / name), "old " + name);
  }
  EXPECT_EQ(names_in(scratch / "src"), before);
}

TEST(InfWrite, FullDiskTakesAwayTheFoldersTheDumpMade) {
  ScratchFolder scratch;
  ASSERT_EQ(build_default(scratch / "Quor.inf", scratch).exit_code, 0);
  fs::create_directory(scratch / "kept");
  // Neither new nor deeper exists, so dump has to make both before it can write.
  const fs::path folder = scratch / "kept" / "new" / "deeper";
  const ToolRun run =
      run_inf_on_full_disk({"dump", (scratch / "Quor.inf").string(), folder.string()}, 1, scratch);
  EXPECT_EQ(run.exit_code, 1);
  // Only the end of the message is checked, so the test does not depend on which source is the
  // first to exceed 512 bytes.
  EXPECT_NE(run.err.find(": File too large\n"), std::string::npos) << run.err;
  // Both new folders must be gone, while kept, which was there before, stays.
  EXPECT_TRUE(fs::is_empty(scratch / "kept"));
}

TEST(InfWrite, LinkAtTheOutputIsReplacedNotWrittenThrough) {
  ScratchFolder scratch;
  write_file(scratch / "victim", "precious");
  // Opening Quor.inf for writing would follow the link and overwrite victim. Putting a finished
  // file in its place replaces the link itself.
  fs::create_symlink(scratch / "victim", scratch / "Quor.inf");
  ASSERT_EQ(build_default(scratch / "Quor.inf", scratch).exit_code, 0);
  EXPECT_EQ(read_file_text(scratch / "victim"), "precious");
  EXPECT_FALSE(fs::is_symlink(scratch / "Quor.inf"));
  // The link must have given way to a complete resource file, not just to any regular file.
  EXPECT_EQ(run_inf({"check", (scratch / "Quor.inf").string()}, scratch).exit_code, 0);
}

TEST(InfWrite, DumpRefusesWhatIsInItsWayAndWritesNothing) {
  struct Case {
    const char* name;
    // Puts the obstacle in place before dump runs. folder does not exist yet; victim does, in a
    // folder outside it.
    std::function<void(const fs::path& folder, const fs::path& victim)> plant;
    // Empty when the dump folder itself is at fault.
    std::string faulty;  // under the dump folder
    std::string message;
  };
  const Case cases[] = {
      {"link at a source",
       [](const fs::path& folder, const fs::path& victim) {
         fs::create_directory(folder);
         fs::create_symlink(victim, folder / "font.txt");
       },
       "/font.txt", "is a symbolic link; nothing was written"},
      {"dangling link at a source",
       [](const fs::path& folder, const fs::path& victim) {
         fs::create_directory(folder);
         // The target does not exist, so writing through the link would create victim-new. The
         // listing of the outside folder below would show it.
         fs::create_symlink(victim.string() + "-new", folder / "plane.conf");
       },
       "/plane.conf", "is a symbolic link; nothing was written"},
      {"link at a source that an earlier dump wrote",
       [](const fs::path& folder, const fs::path& victim) {
         fs::create_directory(folder);
         // The default demo has no plane.csv to write, but dump would remove an old one, so a link
         // there is refused as well.
         fs::create_symlink(victim, folder / "plane.csv");
       },
       "/plane.csv", "is a symbolic link; nothing was written"},
      {"folder at a source",
       [](const fs::path& folder, const fs::path&) {
         fs::create_directories(folder / "message.txt");
       },
       "/message.txt", "is not a regular file; nothing was written"},
      {"link at the folder",
       [](const fs::path& folder, const fs::path& victim) {
         // The target lies in the outside folder, so the listing below shows whether it is still
         // there.
         fs::create_directory(victim.parent_path() / "elsewhere");
         fs::create_directory_symlink(victim.parent_path() / "elsewhere", folder);
       },
       "", "is a symbolic link; dump writes only into a folder itself"},
      {"file at the folder",
       [](const fs::path& folder, const fs::path&) { write_file(folder, "a file"); }, "",
       "is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    ASSERT_EQ(build_default(scratch / "Quor.inf", scratch).exit_code, 0);
    fs::create_directory(scratch / "outside");
    const fs::path victim = scratch / "outside" / "victim";
    write_file(victim, "precious");
    const fs::path folder = scratch / "src";
    c.plant(folder, victim);
    // Taken after plant, which may itself have added elsewhere to this folder.
    const auto outside_before = names_in(scratch / "outside");
    // symlink_status does not follow links, so a link to a folder does not count as one and gets
    // an empty list.
    const std::set<std::string> before =
        fs::is_directory(fs::symlink_status(folder)) ? names_in(folder) : std::set<std::string>{};

    const ToolRun run =
        run_inf({"dump", (scratch / "Quor.inf").string(), folder.string()}, scratch);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, folder.string() + c.faulty + ": " + c.message + "\n");
    EXPECT_EQ(read_file_text(victim), "precious");
    EXPECT_EQ(names_in(scratch / "outside"), outside_before);
    if (fs::is_directory(fs::symlink_status(folder))) {
      // The obstacle is at one source only; the others could have been written, and none of them
      // may be.
      EXPECT_EQ(names_in(folder), before);
    }
  }
}

TEST(InfWrite, DumpReplacesEarlierSources) {
  ScratchFolder scratch;
  ASSERT_EQ(build_default(scratch / "Quor.inf", scratch).exit_code, 0);
  fs::create_directory(scratch / "src");
  write_file(scratch / "src" / "crawl.txt", "an earlier crawl");
  // Sources of another dump that these leave out, which build --from would read with them.
  for (const std::string& name : left_out) write_file(scratch / "src" / name, "an earlier one");
  // Dump may remove only names that can be its own sources; other files in the folder must stay.
  write_file(scratch / "src" / "notes.txt", "not a source");
  ASSERT_EQ(run_inf({"dump", (scratch / "Quor.inf").string(), (scratch / "src").string()}, scratch)
                .exit_code,
            0);
  std::set<std::string> after = dumped;
  after.insert("notes.txt");
  // One comparison covers three things: the four sources are there, crawl.conf and plane.csv are
  // gone, and notes.txt and nothing else remains beside them.
  EXPECT_EQ(names_in(scratch / "src"), after);
  EXPECT_EQ(read_file_text(scratch / "src" / "crawl.txt").find("an earlier"), std::string::npos);
}

}  // namespace
}  // namespace quor::test
