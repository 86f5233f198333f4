// The window's keys as quor --help lists them: each one the window really keeps, and the same
// keys in the README's table and the man page.

#include "host/window/window_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "host/window/host_keys.h"
#include "inf_tool.h"

namespace quor::host {
namespace {

namespace fs = std::filesystem;

// Holds window_key_texts against everything that must agree with it. One test runs the real
// program for its help text and translates each key's name into an SDL key press, to ask
// host_key() whether the window keeps it. The other reads the README and the man page from the
// source folder and compares their keys, in order, with the same list.
const fs::path source_dir = fs::path(QUOR_TEST_DIR).parent_path();

// "Alt+Enter" as the key and modifiers SDL reports for it.
struct Pressed {
  SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
  Uint16 modifiers = KMOD_NONE;
};

// Splits the name at each plus sign: "Ctrl+F12" gives KMOD_LCTRL and the scan code of F12. A part
// found in neither map fails the test, so a key with a new name has to be added here.
Pressed pressed(const std::string& name) {
  const std::map<std::string, Uint16> modifiers = {
      {"Alt", KMOD_LALT}, {"Ctrl", KMOD_LCTRL}, {"Shift", KMOD_LSHIFT}};
  const std::map<std::string, SDL_Scancode> keys = {{"Enter", SDL_SCANCODE_RETURN},
                                                    {"F5", SDL_SCANCODE_F5},
                                                    {"F12", SDL_SCANCODE_F12},
                                                    {"Pause", SDL_SCANCODE_PAUSE}};
  Pressed p;
  std::stringstream in(name);
  for (std::string part; std::getline(in, part, '+');) {
    if (modifiers.contains(part)) {
      p.modifiers |= modifiers.at(part);
    } else if (keys.contains(part)) {
      p.key = keys.at(part);
    } else {
      ADD_FAILURE() << "no key is called " << part << " in " << name;
    }
  }
  return p;
}

std::string without_backticks(std::string text) {
  std::erase(text, '`');
  return text;
}

// Whether help has the line "  KEY   DOES".
bool lists(const std::string& help, const WindowKeyText& text) {
  std::stringstream in(help);
  // The space at the end keeps a key from matching a longer name that begins the same, as Ctrl+F1
  // would match Ctrl+F12.
  const std::string key = "  " + std::string(text.key) + " ";
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with(key) || !line.ends_with(text.does)) continue;
    const std::string between =
        line.substr(key.size(), line.size() - key.size() - std::string(text.does).size());
    // Just blanks may stand between key and description; otherwise the description would be merely
    // the tail of a longer text.
    if (between.find_first_not_of(' ') == std::string::npos) return true;
  }
  return false;
}

TEST(WindowKeys, HelpListsEachKeyTheWindowKeepsWithWhatItDoes) {
  test::ScratchFolder scratch;
  const test::ToolRun help = test::run_program(QUOR_BINARY, {"--help"}, scratch);
  ASSERT_EQ(help.exit_code, 0);
  std::vector<HostKey> kept;
  for (const WindowKeyText& text : window_key_texts) {
    SCOPED_TRACE(text.key);
    EXPECT_TRUE(lists(help.out, text)) << help.out;
    const Pressed p = pressed(text.key);
    const std::optional<HostKey> key = host_key(p.key, p.modifiers);
    ASSERT_TRUE(key) << "the window does not keep it";
    kept.push_back(*key);
  }
  // One line for each of the window's keys.
  for (const HostKey key :
       {HostKey::full_screen, HostKey::screenshot, HostKey::pause, HostKey::inspector}) {
    // A count of 0 means the help leaves this key out, and 2 that two of its lines lead to the
    // same key.
    EXPECT_EQ(std::count(kept.begin(), kept.end(), key), 1);
  }
}

TEST(WindowKeys, TheReadmeAndTheManPageNameTheHelpsKeys) {
  std::vector<std::string> readme_rows;
  std::stringstream readme(test::read_file_text(source_dir / "README.md"));
  for (std::string line; std::getline(readme, line);) {
    if (line.find("These keys belong to the window:") == std::string::npos) continue;
    // Reads on in the same stream through blank lines and table rows, and stops at the first other
    // line. The heading row and the rule below it are left out.
    while (std::getline(readme, line) && (line.empty() || line.starts_with("|"))) {
      if (line.starts_with("|") && !line.starts_with("| Key") && !line.starts_with("|---")) {
        readme_rows.push_back(without_backticks(line));
      }
    }
  }
  std::vector<std::string> man_keys;
  std::stringstream man(test::read_file_text(source_dir / "share/man/quor.1"));
  bool in_keys = false;
  for (std::string line; std::getline(man, line);) {
    // Every section heading sets this anew, so the keys end where the next section begins.
    if (line.starts_with(".SH")) in_keys = line == ".SH KEYS";
    if (in_keys && line.starts_with(".B ")) man_keys.push_back(line.substr(3));
  }
  std::vector<std::string> rows;
  std::vector<std::string> keys;
  for (const WindowKeyText& text : window_key_texts) {
    rows.push_back("| " + std::string(text.key) + " | " + text.does + " |");
    keys.push_back(text.key);
  }
  // Whole lists are compared, so a missing, additional or reordered row fails too. In the man page
  // the names alone are checked, not the descriptions.
  EXPECT_EQ(readme_rows, rows);
  EXPECT_EQ(man_keys, keys);
}

}  // namespace
}  // namespace quor::host
