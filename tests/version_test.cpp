// One version: both programs print the project's version and, built from a git checkout, the
// commit as git describes it now (the build looks again at every build, and the tests run after
// one). The script that writes it names a commit only for a checkout of the sources themselves,
// marks changes, and leaves its file alone while the text stays the same.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "inf_tool.h"

namespace fs = std::filesystem;
using namespace quor::test;

namespace {

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

ToolRun git(const fs::path& folder, std::vector<std::string> args, const ScratchFolder& scratch) {
  args.insert(args.begin(), {"-C", folder.string()});
  return run_program("git", args, scratch);
}

// What --version names after the version for sources in folder: " (git COMMIT)" in a checkout
// whose top is folder itself, nothing otherwise.
std::string commit_part(const fs::path& folder, const ScratchFolder& scratch) {
  const ToolRun top = git(folder, {"rev-parse", "--show-toplevel"}, scratch);
  if (top.exit_code != 0 || !fs::equivalent(first_line(top.out), folder)) return "";
  const ToolRun describe = git(folder, {"describe", "--always", "--dirty"}, scratch);
  return describe.exit_code == 0 ? " (git " + first_line(describe.out) + ")" : "";
}

TEST(Version, ProgramsPrintTheProjectsVersionAndTheCommitTheyWereBuiltFrom) {
  const ScratchFolder scratch;
  const std::string version = QUOR_PROJECT_VERSION + commit_part(QUOR_SOURCE_DIR, scratch);
  for (const auto& [program, name] :
       {std::pair{QUOR_BINARY, "quor"}, std::pair{QUOR_INF_BINARY, "quor-inf"}}) {
    const ToolRun run = run_program(program, {"--version"}, scratch);
    EXPECT_EQ(run.exit_code, 0) << name;
    EXPECT_EQ(run.out, std::string(name) + " " + version + "\n");
  }
}

// The script run as the build runs it, on sources of the test's own making.
class VersionSource : public ::testing::Test {
 protected:
  void SetUp() override {
    if (run_program("git", {"--version"}, scratch_).exit_code != 0) GTEST_SKIP() << "no git";
    fs::create_directories(checkout_ / "inner");
    write_file(checkout_ / "inner" / "file.txt", std::string("one\n"));
    for (std::vector<std::string> args :
         {std::vector<std::string>{"init", "-q"},
          {"add", "."},
          {"-c", "user.name=Quor", "-c", "user.email=quor@quor.invalid", "commit", "-q", "-m",
           "1"}}) {
      ASSERT_EQ(git(checkout_, args, scratch_).exit_code, 0);
    }
  }

  // The version text the script writes for sources in folder.
  std::string written(const fs::path& folder) {
    const ToolRun run = run_program(QUOR_CMAKE,
                                    {"-DSOURCE_DIR=" + folder.string(), "-DVERSION=1.2.3",
                                     "-DGIT=git", "-DOUTPUT=" + output_.string(), "-P",
                                     std::string(QUOR_SOURCE_DIR) + "/cmake/version_source.cmake"},
                                    scratch_);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string source = read_file_text(output_);
    const auto start = source.find("version[] = \"");
    if (start == std::string::npos) return "no version in: " + source;
    const auto from = start + 13;
    return source.substr(from, source.find('"', from) - from);
  }

  ScratchFolder scratch_;
  const fs::path checkout_ = scratch_ / "checkout";
  const fs::path output_ = scratch_ / "version.cpp";
};

TEST_F(VersionSource, NamesTheCommitOfACheckoutOfTheSourcesAndItsChanges) {
  const std::string commit =
      first_line(git(checkout_, {"rev-parse", "--short", "HEAD"}, scratch_).out);
  EXPECT_EQ(written(checkout_), "1.2.3 (git " + commit + ")");
  write_file(checkout_ / "inner" / "file.txt", std::string("two\n"));
  EXPECT_EQ(written(checkout_), "1.2.3 (git " + commit + "-dirty)");
}

TEST_F(VersionSource, NamesNoCommitForSourcesOutsideACheckoutOrInsideAnothersFolder) {
  EXPECT_EQ(written(checkout_ / "inner"), "1.2.3");
  fs::create_directories(scratch_ / "unpacked");
  EXPECT_EQ(written(scratch_ / "unpacked"), "1.2.3");
}

TEST_F(VersionSource, LeavesItsFileAloneWhileTheTextStaysTheSame) {
  written(checkout_);
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(output_, long_ago);
  written(checkout_);
  EXPECT_EQ(fs::last_write_time(output_), long_ago);
  write_file(checkout_ / "inner" / "file.txt", std::string("two\n"));
  written(checkout_);
  EXPECT_NE(fs::last_write_time(output_), long_ago);
}

}  // namespace
