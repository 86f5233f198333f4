// The Debian package of this build tree, made by CPack into a folder of its own as make deb
// makes it: lintian finds no error or warning; it holds what an install holds, under /usr, owned
// by root with Debian's modes; its version is the project's and its copyright the licence;
// unpacked, its programs play the default demo as the build's own do, and every library they
// need comes from a package that its Depends names.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "inf_tool.h"
#include "recorded_as_built.h"

namespace fs = std::filesystem;
using namespace quor::test;

namespace {

bool on_path(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

bool have_debian_tools() {
  return on_path("dpkg-deb") && on_path("lintian");
}

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class DebianPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!have_debian_tools()) return;
    std::string pattern = (fs::temp_directory_path() / "quor deb-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    const ScratchFolder scratch;
    cpack_ = run_program(
        QUOR_CPACK,
        {"--config", std::string(QUOR_BUILD_DIR) + "/CPackConfig.cmake", "-B", folder_.string()},
        scratch);
    architecture_ = first_line(run_program("dpkg", {"--print-architecture"}, scratch).out);
    deb_ = folder_ / ("quor_" QUOR_PROJECT_VERSION "_" + architecture_ + ".deb");
    root_ = folder_ / "root";
    unpack_ = run_program("dpkg-deb", {"-x", deb_.string(), root_.string()}, scratch);
  }
  static void TearDownTestSuite() {
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  void SetUp() override {
    if (!have_debian_tools()) {
      GTEST_SKIP() << "no dpkg-deb or lintian here (scripts/install-deps package installs them)";
    }
    ASSERT_EQ(cpack_.exit_code, 0) << cpack_.out << cpack_.err;
    ASSERT_EQ(unpack_.exit_code, 0) << unpack_.err;
  }

  std::string field(const std::string& name) {
    return first_line(run_program("dpkg-deb", {"--field", deb_.string(), name}, scratch_).out);
  }

  static inline fs::path folder_, deb_, root_;
  static inline std::string architecture_;
  static inline ToolRun cpack_, unpack_;
  ScratchFolder scratch_;
};

TEST_F(DebianPackage, LintianFindsNoErrorOrWarning) {
  const ToolRun lint =
      run_program("lintian", {"--fail-on", "error,warning", deb_.string()}, scratch_);
  EXPECT_EQ(lint.exit_code, 0) << lint.out << lint.err;
  EXPECT_FALSE(std::regex_search(lint.out, std::regex("(^|\n)[EW]: "))) << lint.out;
}

TEST_F(DebianPackage, HoldsWhatAnInstallHoldsUnderUsrOwnedByRootWithDebiansModes) {
  const std::string program = "-rwxr-xr-x", data = "-rw-r--r--";
  std::map<std::string, std::string> expected = {
      {"usr/bin/quor", program},
      {"usr/bin/quor-inf", program},
      {"usr/lib/quor/quor-window.so", data},
      {"usr/share/quor/Quor.inf", data},
      {"usr/share/quor/content/crawl.txt", data},
      {"usr/share/quor/content/message.txt", data},
      {"usr/share/quor/content/font.txt", data},
      {"usr/share/quor/content/plane.conf", data},
      {"usr/share/man/man1/quor.1.gz", data},
      {"usr/share/man/man1/quor-inf.1.gz", data},
      {"usr/share/applications/quor.desktop", data},
      {"usr/share/icons/hicolor/scalable/apps/quor.svg", data},
      {"usr/share/metainfo/invalid.quor.quor.metainfo.xml", data},
      {"usr/share/doc/quor/copyright", data},
      {"usr/share/doc/quor/changelog.gz", data},
      {"usr/share/lintian/overrides/quor", data}};
  const fs::path examples = fs::path(QUOR_SOURCE_DIR) / "content" / "examples";
  if (fs::is_directory(examples)) {
    for (const auto& entry : fs::recursive_directory_iterator(examples)) {
      if (entry.is_regular_file()) {
        expected["usr/share/quor/examples/" + entry.path().lexically_relative(examples).string()] =
            data;
      }
    }
  }

  const ToolRun contents = run_program("dpkg-deb", {"--contents", deb_.string()}, scratch_);
  ASSERT_EQ(contents.exit_code, 0) << contents.err;
  // drwxr-xr-x root/root         0 2026-12-24 21:00 ./usr/bin/
  static const std::regex row(R"(^(\S+) (\S+) +\d+ \S+ \S+ \./(.*)$)");
  std::map<std::string, std::string> files;
  for (const std::string& line : lines_of(contents.out)) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, row)) << line;
    const std::string mode = match[1], owner = match[2], path = match[3];
    EXPECT_EQ(owner, "root/root") << path;
    EXPECT_TRUE(path.empty() || path.starts_with("usr/")) << path;
    if (mode.starts_with("d")) {
      EXPECT_EQ(mode, "drwxr-xr-x") << path;
    } else {
      files[path] = mode;
    }
  }
  EXPECT_EQ(files, expected);
}

TEST_F(DebianPackage, ItsVersionIsTheProjectsAndItsChangelogsAndFfmpegIsOnlyRecommended) {
  EXPECT_EQ(field("Package"), "quor");
  EXPECT_EQ(field("Version"), QUOR_PROJECT_VERSION);
  EXPECT_EQ(field("Architecture"), architecture_);
  EXPECT_EQ(field("Recommends"), "ffmpeg");
  EXPECT_EQ(field("Depends").find("ffmpeg"), std::string::npos);

  const fs::path changelog = scratch_ / "changelog";
  ASSERT_EQ(
      std::system(("gzip -dc " + quoted((root_ / "usr/share/doc/quor/changelog.gz").string()) +
                   " >" + quoted(changelog.string()))
                      .c_str()),
      0);
  const ToolRun parsed = run_program(
      "dpkg-parsechangelog", {"-l", changelog.string(), "--show-field", "Version"}, scratch_);
  EXPECT_EQ(parsed.exit_code, 0) << parsed.err;
  EXPECT_EQ(parsed.err, "");
  EXPECT_EQ(first_line(parsed.out), QUOR_PROJECT_VERSION);
}

// Debian's machine-readable format: every file under the one licence, LICENSE's holder and its
// terms word for word, each line behind a space and each empty one a space and a full stop.
TEST_F(DebianPackage, CopyrightIsTheLicenceInDebiansFormat) {
  const std::string copyright = read_file_text(root_ / "usr/share/doc/quor/copyright");
  EXPECT_TRUE(copyright.starts_with(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
      << copyright;
  EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026 The Quor developers\nLicense: MIT\n"),
            std::string::npos)
      << copyright;

  const std::string licence = read_file_text(fs::path(QUOR_SOURCE_DIR) / "LICENSE");
  const std::string terms = licence.substr(licence.find("Permission"));
  std::string indented = "\nLicense: MIT\n";
  for (const std::string& line : lines_of(terms))
    indented += line.empty() ? " .\n" : " " + line + "\n";
  EXPECT_TRUE(copyright.ends_with(indented)) << copyright;
}

TEST_F(DebianPackage, UnpackedProgramsPlayTheDemoAsTheBuildDoes) {
  const fs::path demo = root_ / "usr/share/quor";
  ASSERT_NO_FATAL_FAILURE(
      expect_records_as_the_build_does(root_ / "usr/bin/quor", demo, scratch_.path()));
  const ToolRun check = run_program((root_ / "usr/bin/quor-inf").string(),
                                    {"check", (demo / "Quor.inf").string()}, scratch_);
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;

  // The desktop entry names where the package puts the programs and the demo, not where CPack
  // gathered them.
  const std::string entry = read_file_text(root_ / "usr/share/applications/quor.desktop");
  EXPECT_NE(entry.find("\nExec=\"/usr/bin/quor\" \"/usr/share/quor/Quor.inf\"\n"),
            std::string::npos)
      << entry;
}

// The package that holds a library the loader found, asking dpkg by the path and, on a system
// whose /lib is /usr/lib, by the path's other name.
std::string package_of(const std::string& library, const ScratchFolder& scratch) {
  std::vector<std::string> names = {library};
  if (library.starts_with("/usr/")) names.push_back(library.substr(4));
  if (library.starts_with("/lib")) names.push_back("/usr" + library);
  for (const std::string& name : names) {
    const ToolRun search = run_program("dpkg", {"-S", name}, scratch);
    if (search.exit_code == 0) {
      const std::string owner = first_line(search.out);
      return owner.substr(0, owner.find_first_of(":,"));
    }
  }
  return "";
}

// dpkg-shlibdeps answers for the libraries each program names (its NEEDED entries); those that
// they need in turn come with the packages that hold them.
TEST_F(DebianPackage, EveryLibraryTheProgramsNeedComesFromAPackageInDepends) {
  std::set<std::string> depends;
  static const std::regex package_name(R"((^|[,|])\s*([a-z0-9][a-z0-9+.-]+))");
  const std::string field_text = field("Depends");
  for (auto i = std::sregex_iterator(field_text.begin(), field_text.end(), package_name);
       i != std::sregex_iterator(); ++i) {
    depends.insert((*i)[2].str());
  }
  ASSERT_FALSE(depends.empty());

  static const std::regex needed(R"(^\s*NEEDED\s+(\S+)$)");
  static const std::regex found(R"(^\s*(\S+) => (/\S+) \(0x[0-9a-f]+\)$)");
  // The dynamic loader, which ldd names by its path alone.
  static const std::regex loader(R"(^\s*(/\S+/([^/\s]+)) \(0x[0-9a-f]+\)$)");
  for (const char* file : {"usr/bin/quor", "usr/bin/quor-inf", "usr/lib/quor/quor-window.so"}) {
    SCOPED_TRACE(file);
    const std::string path = (root_ / file).string();
    const ToolRun headers = run_program("objdump", {"-p", path}, scratch_);
    ASSERT_EQ(headers.exit_code, 0) << headers.err;
    const ToolRun loaded = run_program("ldd", {path}, scratch_);
    ASSERT_EQ(loaded.exit_code, 0) << loaded.err;
    std::map<std::string, std::string> where;
    for (const std::string& line : lines_of(loaded.out)) {
      std::smatch match;
      if (std::regex_match(line, match, found)) where[match[1]] = match[2];
      if (std::regex_match(line, match, loader)) where[match[2]] = match[1];
    }
    int libraries = 0;
    for (const std::string& line : lines_of(headers.out)) {
      std::smatch match;
      if (!std::regex_match(line, match, needed)) continue;
      ++libraries;
      const std::string library = match[1];
      ASSERT_TRUE(where.contains(library)) << library << " is not found:\n" << loaded.out;
      const std::string package = package_of(where[library], scratch_);
      EXPECT_TRUE(depends.contains(package)) << library << " (" << where[library] << ") is in "
                                             << package << ", not in Depends: " << field_text;
    }
    EXPECT_GT(libraries, 0);
  }
}

}  // namespace
