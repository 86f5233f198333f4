// The installed Quor: cmake --install into a fresh prefix (with a space in its name) gives the
// programs, the default demo with its sources, man pages that name every option, a desktop
// entry, AppStream metadata, the licence and the changelog; the installed programs play the
// installed demo as the build's own do.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "inf_tool.h"
#include "recorded_as_built.h"

namespace fs = std::filesystem;
using namespace quor::test;

namespace {

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "quor install-XXXXXX").string();
    prefix_ = mkdtemp(pattern.data());
    const ScratchFolder scratch;
    install_ = run_program(QUOR_CMAKE, {"--install", QUOR_BUILD_DIR, "--prefix", prefix_}, scratch);
  }
  static void TearDownTestSuite() { fs::remove_all(prefix_); }
  void SetUp() override { ASSERT_EQ(install_.exit_code, 0) << install_.out << install_.err; }

  static fs::path installed(const std::string& path) { return fs::path(prefix_) / path; }
  static inline std::string prefix_;
  static inline ToolRun install_;
  ScratchFolder scratch_;
};

TEST_F(Installed, HasTheProgramsTheDemoItsSourcesTheManPagesAndTheDesktopEntry) {
  for (const char* program : {"bin/quor", "bin/quor-inf"}) {
    struct stat s {};
    ASSERT_EQ(stat(installed(program).c_str(), &s), 0) << program;
    EXPECT_TRUE(S_ISREG(s.st_mode) && (s.st_mode & S_IXOTH)) << program;
  }
  for (const char* file :
       {"share/quor/Quor.inf", "share/quor/content/crawl.txt", "share/quor/content/message.txt",
        "share/quor/content/font.txt", "share/quor/content/plane.conf", "share/man/man1/quor.1.gz",
        "share/man/man1/quor-inf.1.gz", "share/applications/quor.desktop",
        "share/icons/hicolor/scalable/apps/quor.svg",
        "share/metainfo/invalid.quor.quor.metainfo.xml", "share/doc/quor/copyright",
        "share/doc/quor/changelog.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(installed(file))) << file;
  }
}

TEST_F(Installed, ProgramsPlayTheInstalledDemoAsTheBuildDoes) {
  ASSERT_NO_FATAL_FAILURE(expect_records_as_the_build_does(
      installed("bin/quor"), installed("share/quor"), scratch_.path()));

  // The installed sources make the installed demo, byte for byte.
  const std::string sources = installed("share/quor/content/").string();
  const ToolRun build =
      run_program(installed("bin/quor-inf").string(),
                  {"build", "--text", sources + "crawl.txt", "--message-file",
                   sources + "message.txt", "--font", sources + "font.txt", "--plane",
                   sources + "plane.conf", "-o", (scratch_ / "rebuilt.inf").string()},
                  scratch_);
  ASSERT_EQ(build.exit_code, 0) << build.err;
  EXPECT_EQ(read_file_bytes(scratch_ / "rebuilt.inf"),
            read_file_bytes(installed("share/quor/Quor.inf")));
  EXPECT_EQ(run_program(installed("bin/quor-inf").string(),
                        {"check", installed("share/quor/Quor.inf").string()}, scratch_)
                .exit_code,
            0);
}

// The arguments of a desktop entry's Exec value: the string's escapes undone, then split at
// spaces outside quotes, with \" \` \$ \\ inside them and %% for %.
std::vector<std::string> exec_arguments(const std::string& value) {
  std::string unescaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '\\') ++i;
    unescaped += value[i];
  }
  std::vector<std::string> arguments(1);
  bool in_quotes = false;
  for (std::size_t i = 0; i < unescaped.size(); ++i) {
    const char c = unescaped[i];
    if (c == '"') {
      in_quotes = !in_quotes;
    } else if (in_quotes && c == '\\' && i + 1 < unescaped.size()) {
      arguments.back() += unescaped[++i];
    } else if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
      arguments.back() += unescaped[++i];
    } else if (c == ' ' && !in_quotes) {
      arguments.emplace_back();
    } else {
      arguments.back() += c;
    }
  }
  return arguments;
}

std::string entry_value(const std::string& entry, const std::string& key) {
  std::smatch match;
  const std::regex line("(^|\n)" + key + "=([^\n]*)");
  return std::regex_search(entry, match, line) ? match[2].str() : "";
}

// Without a display the window's own object answers, so the installed quor found and loaded
// it; a quor copied away from it still records, and says where it looked for the window.
TEST_F(Installed, FindsTheWindowObjectWhichOnlyTheWindowNeeds) {
  const std::string demo = installed("share/quor/Quor.inf").string();
  const std::vector<std::string> no_display = {"-u", "DISPLAY",        "-u", "WAYLAND_DISPLAY",
                                               "-u", "SDL_VIDEODRIVER"};
  auto without_display = [&](const std::string& program, std::vector<std::string> args) {
    std::vector<std::string> all = no_display;
    all.push_back(program);
    all.insert(all.end(), args.begin(), args.end());
    return run_program("env", all, scratch_);
  };
  const ToolRun window = without_display(installed("bin/quor").string(), {demo});
  EXPECT_EQ(window.exit_code, 1);
  EXPECT_NE(window.err.find("no display to open a window on"), std::string::npos) << window.err;

  const fs::path alone = scratch_ / "alone" / "quor";
  fs::create_directories(alone.parent_path());
  fs::copy_file(installed("bin/quor"), alone);
  const ToolRun lost = without_display(alone.string(), {demo});
  EXPECT_EQ(lost.exit_code, 1);
  EXPECT_NE(lost.err.find("cannot load the window: quor-window.so is neither in " +
                          alone.parent_path().string()),
            std::string::npos)
      << lost.err;
  const ToolRun recorded = without_display(
      alone.string(), {demo, "--record", (scratch_ / "pictures").string(), "--frames", "2"});
  EXPECT_EQ(recorded.exit_code, 0) << recorded.err;
  EXPECT_TRUE(fs::is_regular_file(scratch_ / "pictures" / "frame-00002.png"));
}

// Run from a folder that holds files named like the libraries they need, the programs, built
// or installed, still load the system's: the loader never searches the current folder.
TEST_F(Installed, ProgramsLoadNoLibraryFromTheCurrentFolder) {
  for (const char* name : {"libc.so.6", "libstdc++.so.6", "libm.so.6", "libgcc_s.so.1",
                           "libpng16.so.16", "libz.so.1", "libgif.so.7"}) {
    write_file(scratch_ / name, std::string("not a library"));
  }
  for (const std::string& program :
       {std::string(QUOR_BINARY), std::string(QUOR_INF_BINARY), installed("bin/quor").string(),
        installed("bin/quor-inf").string()}) {
    // The scratch folder is the current folder.
    const std::string command = quoted(program) + " --version >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << program;
  }
}

TEST_F(Installed, DesktopEntryIsValidAndPlaysTheInstalledDemo) {
  const fs::path entry = installed("share/applications/quor.desktop");
  const ToolRun validate = run_program("desktop-file-validate", {entry.string()}, scratch_);
  EXPECT_EQ(validate.exit_code, 0) << validate.out << validate.err;
  EXPECT_EQ(validate.out + validate.err, "");

  const std::string text = read_file_text(entry);
  EXPECT_EQ(entry_value(text, "Icon"), installed("share/icons/hicolor/scalable/apps/quor.svg"));
  const std::vector<std::string> exec = exec_arguments(entry_value(text, "Exec"));
  ASSERT_EQ(exec, (std::vector<std::string>{installed("bin/quor").string(),
                                            installed("share/quor/Quor.inf").string()}));

  // Run as a menu would, from a folder without a Quor.inf of its own.
  const ToolRun run = run_program(
      exec[0], {exec[1], "--record", (scratch_ / "menu").string(), "--frames", "2", "--quiet"},
      scratch_);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(fs::is_regular_file(scratch_ / "menu" / "frame-00002.png"));
}

// The metadata passes AppStream's own check at its strictest, with the desktop entry it names
// installed beside it, and lists the project's version among its releases.
TEST_F(Installed, AppStreamMetadataIsValidAndNamesTheRelease) {
  if (std::system("command -v appstreamcli >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no appstreamcli here (scripts/install-deps package installs it)";
  }
  const std::string metadata = installed("share/metainfo/invalid.quor.quor.metainfo.xml").string();
  for (const std::vector<std::string>& check :
       {std::vector<std::string>{"validate", "--no-net", "--pedantic", metadata},
        {"validate-tree", "--no-net", "--pedantic", prefix_}}) {
    const ToolRun run = run_program("appstreamcli", check, scratch_);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_FALSE(std::regex_search(run.out, std::regex("(^|\n) *[EWP]: "))) << run.out;
  }
  const std::string text = read_file_text(metadata);
  EXPECT_NE(text.find("<release version=\"" QUOR_PROJECT_VERSION "\""), std::string::npos) << text;
  EXPECT_NE(text.find("<launchable type=\"desktop-id\">quor.desktop</launchable>"),
            std::string::npos)
      << text;
}

// A man page against the help of its program: the same long options, every positional named in
// its synopsis.
struct ManPage {
  std::string page;
  std::string program;
  std::vector<std::vector<std::string>> helps;
};

void PrintTo(const ManPage& m, std::ostream* os) {
  *os << m.page;
}

std::set<std::string> long_options(const std::string& text) {
  static const std::regex option("(^|[^A-Za-z0-9-])(--[a-z][a-z-]*[a-z])");
  std::set<std::string> found;
  for (auto i = std::sregex_iterator(text.begin(), text.end(), option); i != std::sregex_iterator();
       ++i) {
    found.insert((*i)[2].str());
  }
  return found;
}

std::vector<std::string> positionals(const std::string& help) {
  std::vector<std::string> names;
  const auto start = help.find("Positionals:\n");
  if (start == std::string::npos) return names;
  static const std::regex line("^  ([A-Z]+) ");
  std::size_t at = start + 13;
  while (at < help.size() && help[at] != '\n') {
    const std::size_t end = help.find('\n', at);
    const std::string row = help.substr(at, end - at);
    std::smatch match;
    if (std::regex_search(row, match, line)) names.push_back(match[1].str());
    at = end == std::string::npos ? help.size() : end + 1;
  }
  return names;
}

class ManPageOf : public Installed, public ::testing::WithParamInterface<ManPage> {};

TEST_P(ManPageOf, NamesEveryOptionOfTheHelpAndNoOther) {
  const fs::path page = scratch_ / GetParam().page;
  ASSERT_EQ(std::system(("gzip -dc " +
                         quoted(installed("share/man/man1/" + GetParam().page + ".gz").string()) +
                         " >" + quoted(page.string()))
                            .c_str()),
            0);
  EXPECT_NE(read_file_text(page).find("\"Quor " QUOR_PROJECT_VERSION "\""), std::string::npos);
  const ToolRun lint = run_program("groff", {"-man", "-ww", "-z", page.string()}, scratch_);
  EXPECT_EQ(lint.exit_code, 0);
  EXPECT_EQ(lint.err, "");
  // Wide lines and no hyphenation, so that every option stands whole.
  const ToolRun text = run_program(
      "groff", {"-man", "-Tutf8", "-P-cbou", "-rLL=300n", "-rHY=0", page.string()}, scratch_);
  ASSERT_EQ(text.exit_code, 0) << text.err;
  const auto synopsis_at = text.out.find("SYNOPSIS");
  const std::string synopsis =
      text.out.substr(synopsis_at, text.out.find("DESCRIPTION") - synopsis_at);

  std::set<std::string> options;
  for (const auto& args : GetParam().helps) {
    const ToolRun help =
        run_program(installed("bin/" + GetParam().program).string(), args, scratch_);
    ASSERT_EQ(help.exit_code, 0) << help.err;
    options.merge(long_options(help.out));
    for (const std::string& name : positionals(help.out)) {
      EXPECT_TRUE(std::regex_search(synopsis, std::regex("\\b" + name + "\\b")))
          << name << " of " << args.front();
    }
  }
  EXPECT_EQ(long_options(text.out), options);
}

INSTANTIATE_TEST_SUITE_P(
    Installed, ManPageOf,
    ::testing::Values(
        ManPage{"quor.1", "quor", {{"--help"}}},
        ManPage{"quor-inf.1",
                "quor-inf",
                {{"--help"}, {"build", "--help"}, {"check", "--help"}, {"dump", "--help"}}}),
    [](const auto& info) { return std::regex_replace(info.param.program, std::regex("-"), "_"); });

}  // namespace
