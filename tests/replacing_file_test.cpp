// Files written through a temporary file of their own and renamed into place.

#include "files/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "inf_tool.h"
#include "resource_file.h"

namespace quor {
namespace {

namespace fs = std::filesystem;
using files::ReplacingFile;
using files::WriteError;
using test::ScratchFolder;

// A set makes the comparison independent of the order in which the folder lists its names.
// Temporaries count too, so one left behind shows up as an extra name.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

void write_text(ReplacingFile& file, const std::string& text) {
  file.write(text.data(), text.size());
}

using Temporary = ReplacingFile::Temporary;
// A file's temporary can have a name from the start or go without one until it is placed. The
// tests that loop over both expect the same outcome from each.
constexpr Temporary temporaries[] = {Temporary::named, Temporary::unnamed_until_placed};

TEST(ReplacingFile, OldFileStaysUntilTheCommitReplacesIt) {
  ScratchFolder folder;
  test::write_file(folder / "out", "old");
  ReplacingFile file(folder / "out");
  write_text(file, "new text");
  file.close();
  EXPECT_EQ(test::read_file_text(folder / "out"), "old");
  // A rename cannot cross file systems, so the temporary has to be in the target's own folder.
  EXPECT_EQ(file.temporary().parent_path(), folder.path());
  // The old file and the temporary, both present until the commit.
  EXPECT_EQ(names_in(folder.path()).size(), 2u);
  file.commit();
  EXPECT_EQ(test::read_file_text(folder / "out"), "new text");
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"out"});
}

// Every name in the folder with its text; folders and links as such.
std::map<std::string, std::string> contents_of(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // The link test comes first because is_directory() and reading the text both follow a link,
    // which would hide that it is one.
    contents[entry.path().filename()] = entry.is_symlink()
                                            ? "-> " + fs::read_symlink(entry).string()
                                        : entry.is_directory() ? "(folder)"
                                                               : test::read_file_text(entry.path());
  }
  return contents;
}

// Three files over an old one, a new name and a link, and two old names taken away: all of it,
// or, when a target has turned into a folder, none of it.
TEST(CommitTogether, PutsEveryFileInPlaceAndTakesTheRestAwayOrLeavesAllAsItWas) {
  for (const bool folder_in_the_way : {false, true}) {
    SCOPED_TRACE(folder_in_the_way ? "a target is a folder" : "all is well");
    ScratchFolder folder;
    test::write_file(folder / "a", "old a");
    test::write_file(folder / "gone", "old gone");
    test::write_file(folder / "kept", "not ours");
    // Both links point at "kept", whose text must survive: replacing or removing a link must not
    // touch what it leads to.
    fs::create_symlink("kept", folder / "c");
    fs::create_symlink("kept", folder / "gone-link");
    std::vector<ReplacingFile> made;
    for (const char* name : {"a", "b", "c"}) {
      // emplace_back may move the files made earlier, so its reference is used at once and not
      // kept for the next round.
      write_text(made.emplace_back(folder / name), std::string("new ") + name);
      made.back().close();
    }
    // The folder can appear only now, because the constructor already refuses a target that is a
    // folder. This is the case of a target that changes between opening and commit.
    if (folder_in_the_way) fs::create_directory(folder / "b");
    // Taken with the three temporaries in place, so a failed commit must leave these under their
    // names as well.
    const auto before = contents_of(folder.path());
    // "absent" does not exist, and a name that is already gone must not make the commit fail.
    const std::vector<fs::path> removed = {folder / "gone", folder / "gone-link",
                                           folder / "absent"};
    if (!folder_in_the_way) {
      files::commit_together(made, removed);
      EXPECT_EQ(contents_of(folder.path()),
                (std::map<std::string, std::string>{
                    {"a", "new a"}, {"b", "new b"}, {"c", "new c"}, {"kept", "not ours"}}));
      continue;
    }
    try {
      files::commit_together(made, removed);
      ADD_FAILURE() << "committed";
    } catch (const WriteError& failure) {
      // b is the second of three files, so the old a must still be there, or be back, after the
      // failure.
      EXPECT_EQ(failure.file(), folder / "b");
      EXPECT_EQ(failure.reason(), "is a folder");
    }
    EXPECT_EQ(contents_of(folder.path()), before);
    // Destroying the uncommitted files takes their temporaries away, which leaves the five names
    // that the test set up, once the folder b is removed.
    made.clear();
    fs::remove(folder / "b");
    EXPECT_EQ(names_in(folder.path()),
              (std::set<std::string>{"a", "c", "gone", "gone-link", "kept"}));
  }
}

// A file placed early on a free name: there at once, kept by a commit (alone or together),
// gone again when never committed, unless someone else's file was put in its place meanwhile;
// a name already taken is left to the commit.
TEST(ReplacingFile, PlacedOnAFreeNameGoesAgainUnlessCommitted) {
  // The ways a placed file can end. Each gets a fresh folder with a free name and a taken one.
  enum class End { commit, commit_together, commit_together_fails, destroyed, name_retaken };
  for (const Temporary temporary : temporaries)
    for (const End end : {End::commit, End::commit_together, End::commit_together_fails,
                          End::destroyed, End::name_retaken}) {
      SCOPED_TRACE(static_cast<int>(end));
      SCOPED_TRACE(static_cast<int>(temporary));
      ScratchFolder folder;
      test::write_file(folder / "taken", "old");
      std::vector<ReplacingFile> made;
      for (const char* name : {"free", "taken"}) {
        write_text(made.emplace_back(folder / name, temporary), std::string("new ") + name);
      }
      EXPECT_TRUE(made[0].place_if_free());
      // A taken name is no error: the call returns false and leaves the old file alone.
      EXPECT_FALSE(made[1].place_if_free());
      EXPECT_TRUE(made[0].placed());
      EXPECT_FALSE(made[1].placed());
      // The text can be read under its final name before any close or commit.
      EXPECT_EQ(test::read_file_text(folder / "free"), "new free");
      EXPECT_EQ(test::read_file_text(folder / "taken"), "old");
      EXPECT_TRUE(fs::exists(made[1].temporary())) << "the file left to the commit has a name";
      // A file can be placed once; a second try is an error and not a false.
      EXPECT_THROW(made[0].place_if_free(), WriteError);
      // The outcome when nothing is committed: "free" goes again and "taken" keeps its old text.
      // The cases below change it where they differ.
      std::map<std::string, std::string> after = {{"taken", "old"}};
      switch (end) {
        case End::commit:
          made[0].commit();
          made[1].commit();
          after = {{"free", "new free"}, {"taken", "new taken"}};
          break;
        case End::commit_together:
          files::commit_together(made, {});
          after = {{"free", "new free"}, {"taken", "new taken"}};
          break;
        case End::commit_together_fails:
          // A folder among the names to take away makes the whole commit fail. The placed file
          // outlives that failure and goes when it is destroyed.
          fs::create_directory(folder / "in-the-way");
          EXPECT_THROW(files::commit_together(made, std::vector<fs::path>{folder / "in-the-way"}),
                       WriteError);
          EXPECT_EQ(test::read_file_text(folder / "free"), "new free");
          after["in-the-way"] = "(folder)";
          break;
        case End::destroyed:
          break;
        case End::name_retaken:
          test::write_file(folder / "theirs", "someone else's");
          // The rename puts a different file on the same name, so the destructor may not remove by
          // name alone: it would delete someone else's file.
          fs::rename(folder / "theirs", folder / "free");
          after["free"] = "someone else's";
          break;
      }
      // The clean-up happens in the destructors, so they must run before the folder is compared.
      made.clear();
      EXPECT_EQ(contents_of(folder.path()), after);
    }
}

TEST(ReplacingFile, UncommittedFileLeavesTheOldOneAndNoTemporary) {
  for (const Temporary temporary : temporaries) {
    // Closing is not committing: the target must stay untouched whether or not the text was
    // completely written.
    for (const bool closed : {false, true}) {
      ScratchFolder folder;
      test::write_file(folder / "out", "old");
      {
        // The inner block ends the file's life before the folder is looked at.
        ReplacingFile file(folder / "out", temporary);
        write_text(file, "half");
        if (closed) file.close();
      }
      EXPECT_EQ(test::read_file_text(folder / "out"), "old");
      EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"out"});
    }
  }
}

TEST(ReplacingFile, NewFileGetsTheModeOfAnyNewFile) {
  ScratchFolder folder;
  for (const Temporary temporary : temporaries) {
    for (const mode_t mask : {022, 077, 002}) {
      // The mask belongs to the whole process, so it is put back before the first assertion that
      // could leave the test.
      const mode_t previous = umask(mask);
      // From the second round on, "out" exists with the mode of the round before, so this also
      // shows that the old file's mode is not inherited.
      ReplacingFile file(folder / "out", temporary);
      file.commit();
      umask(previous);
      struct stat status {};
      ASSERT_EQ(stat((folder / "out").c_str(), &status), 0);
      // Masks 022, 077 and 002 give 0644, 0600 and 0664, as for a file opened in the usual way.
      EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
  }
}

TEST(ReplacingFile, LinkAtTheTargetIsReplacedNotWrittenThrough) {
  ScratchFolder folder;
  test::write_file(folder / "victim", "precious");
  fs::create_symlink(folder / "victim", folder / "out");
  ReplacingFile file(folder / "out");
  write_text(file, "new");
  file.commit();
  EXPECT_EQ(test::read_file_text(folder / "victim"), "precious");
  // The rename replaces the link itself, so the file that it pointed to is neither written nor
  // removed.
  EXPECT_FALSE(fs::is_symlink(folder / "out"));
  EXPECT_EQ(test::read_file_text(folder / "out"), "new");
}

TEST(ReplacingFile, WritersToOneTargetEachHaveTheirOwnTemporary) {
  ScratchFolder folder;
  ReplacingFile first(folder / "out");
  ReplacingFile second(folder / "out");
  EXPECT_NE(first.temporary(), second.temporary());
  write_text(first, "first");
  write_text(second, "second");
  // Committed in the opposite order to opening: the last commit wins, whichever file was opened
  // first.
  second.commit();
  first.commit();
  EXPECT_EQ(test::read_file_text(folder / "out"), "first");
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"out"});
}

TEST(ReplacingFile, LongestNameGetsATemporaryOfItsOwn) {
  ScratchFolder folder;
  // A name that already has the greatest length leaves no room for a suffix, so the temporary's
  // name cannot be the target's with something added.
  const std::string name(NAME_MAX, 'x');
  for (const Temporary temporary : temporaries) {
    ReplacingFile file(folder / name, temporary);
    write_text(file, "long");
    file.close();
    EXPECT_LE(file.temporary().filename().string().size(), std::size_t{NAME_MAX});
    EXPECT_EQ(file.temporary().parent_path(), folder.path());
    file.commit();
    EXPECT_EQ(test::read_file_text(folder / name), "long");
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{name});
  }
}

TEST(ReplacingFile, UnusableTargetsFailAtOnceNamingThem) {
  ScratchFolder folder;
  fs::create_directory(folder / "folder");
  const struct {
    fs::path target;
    const char* reason;
  } cases[] = {{folder / "folder", "is a folder"},
               {folder / "missing" / "out", "No such file or directory"},
               {"", "is not a file name"}};
  for (const Temporary temporary : temporaries) {
    for (const auto& c : cases) {
      try {
        // The constructor itself must throw, so that a hopeless target is known before any work is
        // done for it.
        ReplacingFile file(c.target, temporary);
        ADD_FAILURE() << c.target << " was accepted";
      } catch (const WriteError& e) {
        // The message is the target, a colon and the reason; for the empty target it is ": is not
        // a file name".
        EXPECT_EQ(e.what(), c.target.string() + ": " + c.reason);
      }
    }
  }
  EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"folder"});
}

// In a child process with a file size limit, as on a full disk: 0 when the write failed
// with WriteError and left the old file and no temporary, something else otherwise.
int fill_the_disk(const fs::path& target, std::size_t bytes, bool close_only, Temporary temporary) {
  const pid_t child = fork();
  if (child == 0) {
    // By default this signal kills the process. Ignored, it lets the write return an error, whose
    // text is "File too large".
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      ReplacingFile file(target, temporary);
      const std::string text(bytes, 'x');
      write_text(file, text);
      if (close_only) {
        file.close();
      } else {
        file.commit();
      }
    } catch (const WriteError& e) {
      // The file is destroyed before this handler runs, so its clean-up is done by now. _exit
      // skips the exit handlers and buffered output that the child shares with its parent.
      _exit(std::string(e.what()) == target.string() + ": File too large" ? 0 : 3);
    }
    _exit(4);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal gives 100 or more, apart from its own codes: 3 for another message,
  // 4 for no failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(ReplacingFile, FullDiskKeepsTheOldFileAndLeavesNoTemporary) {
  ScratchFolder folder;
  test::write_file(folder / "out", "old");
  // Caught at the write or only at the flush that closes the file.
  for (const std::size_t bytes : {std::size_t{100'000}, std::size_t{5000}}) {
    // With false the commit is the first to meet the error, and it must not put a cut-off file in
    // place.
    for (const bool close_only : {true, false}) {
      for (const Temporary temporary : temporaries) {
        EXPECT_EQ(fill_the_disk(folder / "out", bytes, close_only, temporary), 0) << bytes;
        EXPECT_EQ(test::read_file_text(folder / "out"), "old");
        EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"out"});
      }
    }
  }
}

TEST(ScratchFile, HasNoNameAndReadsBackWhatWasWritten) {
  ScratchFolder folder;
  auto scratch = files::scratch_file_beside(folder / "out.gif");
  // Checked while the file is still open: it has no name even then, so nothing can be left behind.
  EXPECT_TRUE(names_in(folder.path()).empty());
  ASSERT_GE(std::fputs("spooled", scratch.get()), 0);
  // A stream must be repositioned between writing and reading, and this also goes back to the
  // start.
  std::rewind(scratch.get());
  // Seven characters and a zero that fread leaves alone, which ends the string for the comparison.
  char back[8] = {};
  EXPECT_EQ(std::fread(back, 1, 7, scratch.get()), 7u);
  EXPECT_STREQ(back, "spooled");
}

}  // namespace
}  // namespace quor
