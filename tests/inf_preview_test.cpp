// quor-inf preview on an X server of the test's own: it plays the sources, plays them again
// in the same window when one changes, keeps the last good demo through a mistake, and ends
// at a key, leaving no file behind.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "inf_tool.h"
#include "virtual_display.h"
#include "window_pictures.h"

namespace quor::test {
namespace {

// Compares what the preview's window shows with the refreshes quor itself records from the same
// sources. The fixture holds the display, the scratch folder and the running preview. A test first
// records its reference pictures, then starts the preview, grabs its window and looks for the grab
// among them, so it need not know which refresh was on screen. Edits reach the preview through the
// source files alone, and its complaints come back through a file that takes its stderr.
std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// As editors save: a new file renamed over the old.
void save(const std::filesystem::path& file, const std::string& text) {
  // The whole text is written beside the old file and its stream closed at the end of the
  // statement, before the rename. The preview therefore finds either the old text or the new one,
  // never half of one.
  const auto next = file.string() + ".new";
  std::ofstream(next, std::ios::binary) << text;
  std::filesystem::rename(next, file);
}

class InfPreviewTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test's body from running, so no preview starts without a
  // display.
  void SetUp() override { ASSERT_TRUE(display_.running()) << "Xvfb did not start"; }
  void TearDown() override {
    // Reached also when an assertion ends a test early, with the preview still playing; -1 means
    // none was started.
    if (preview_ > 0) stop_program(preview_);
  }

  // The refreshes quor records for the sources in folder `sources`, built by quor-inf.
  std::vector<Picture> recorded(const std::string& name, const std::filesystem::path& sources) {
    // Each recording has a folder of its own, where quor runs beside its Quor.inf, so a second one
    // does not overwrite the first.
    const auto folder = scratch_ / name;
    std::filesystem::create_directories(folder);
    const ToolRun built = run_inf(
        {"build", "--from", sources.string(), "-o", (folder / "Quor.inf").string()}, scratch_);
    EXPECT_EQ(built.exit_code, 0) << built.err;
    const pid_t recording = start_program(
        {QUOR_BINARY, "--record", "refreshes", "--every-refresh", "--frames", "300"}, {}, folder);
    EXPECT_EQ(wait_for_exit(recording, 60s), 0);
    return read_refreshes(folder / "refreshes");
  }

  // among() wants equal pictures, so the grab is scaled back before it is compared with recorded
  // refreshes.
  Picture shown(::Window window) { return scaled_back(display_.grab(window)); }

  // Whether the window's title becomes title within limit.
  bool titled(::Window window, const std::string& title, std::chrono::milliseconds limit) {
    // The title is read before the clock is checked, so it is looked at once however short the
    // limit. A window without a title counts as not yet matching and is asked again.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (display_.title_of(window) != title) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  VirtualDisplay display_;
  ScratchFolder scratch_;
  pid_t preview_ = -1;
};

// The moment of a grab is not known exactly, so any refresh will do, but it must be equal, not
// just similar.
bool among(const Picture& picture, const std::vector<Picture>& refreshes) {
  return std::find(refreshes.begin(), refreshes.end(), picture) != refreshes.end();
}

TEST_F(InfPreviewTest, PlaysEachGoodEditInTheSameWindowAndKeepsItThroughAMistake) {
  const auto sources = scratch_ / "sources";
  ASSERT_EQ(build_default(scratch_ / "Quor.inf", scratch_).exit_code, 0);
  ASSERT_EQ(
      run_inf({"dump", (scratch_ / "Quor.inf").string(), sources.string()}, scratch_).exit_code, 0);
  const std::vector<Picture> before = recorded("before", sources);
  // A second copy takes the edit for the recording, so the sources the preview will play stay as
  // they were.
  const auto edited = scratch_ / "edited";
  ASSERT_EQ(
      run_inf({"dump", (scratch_ / "Quor.inf").string(), edited.string()}, scratch_).exit_code, 0);
  // A crawl of its own, which differs from the first all the way.
  std::string new_crawl;
  for (int line = 1; line <= 40; ++line)
    new_crawl += "PREVIEWED LINE " + std::to_string(line) + "\n";
  save(edited / "crawl.txt", new_crawl);
  const std::vector<Picture> after = recorded("after", edited);
  // Grabs come up to some five seconds after a rebuild. A recording too short to hold that moment
  // would fail a preview that plays correctly.
  ASSERT_GE(before.size(), 600u);
  ASSERT_GE(after.size(), 600u);

  const auto errors = scratch_ / "stderr.txt";
  preview_ = start_program({QUOR_INF_BINARY, "preview", sources.string()},
                           {{"DISPLAY", display_.name()},
                            {"SDL_RENDER_DRIVER", "software"},
                            {"SDL_FRAMEBUFFER_ACCELERATION", "0"}},
                           scratch_.path(), errors);
  const auto window = display_.wait_for_window("Quor", 10s);
  ASSERT_TRUE(window) << "no window titled Quor appeared";
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(among(shown(*window), before)) << "the window shows none of the sources' refreshes";

  save(sources / "crawl.txt", new_crawl);
  EXPECT_TRUE(titled(*window, "Quor (rebuilt)", 1000ms)) << display_.title_of(*window).value_or("");
  std::this_thread::sleep_for(2000ms);
  const Picture edit = shown(*window);
  EXPECT_TRUE(among(edit, after)) << "the window does not show the edited demo";
  // A picture found in both recordings would not show that the edit was taken.
  EXPECT_FALSE(among(edit, before));
  // The note of the rebuild goes after a moment.
  EXPECT_TRUE(titled(*window, "Quor", 2000ms)) << display_.title_of(*window).value_or("");
  EXPECT_EQ(display_.find_window("Quor"), window) << "not the same window";

  save(sources / "crawl.txt", new_crawl + std::string(41, 'x') + "\n");
  std::this_thread::sleep_for(1000ms);
  const std::string said = read_all(errors);
  // The file holds all of stderr since the start, so one line also means that the first build and
  // the rebuild said nothing.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  const auto bad_line = std::count(new_crawl.begin(), new_crawl.end(), '\n') + 1;
  EXPECT_NE(said.find("crawl.txt:" + std::to_string(bad_line) + ":41: line is 41 cells long"),
            std::string::npos)
      << said;
  const Picture kept = shown(*window);
  EXPECT_TRUE(among(kept, after)) << "the last good demo stopped";
  EXPECT_NE(kept, edit) << "the demo does not move";
  // The title says so until a fix.
  EXPECT_EQ(display_.title_of(*window),
            "Quor (last good build: " + (sources / "crawl.txt").string() + ":" +
                std::to_string(bad_line) + ":41: line is 41 cells long, at most 40 fit)");
  // This is the text of the last good build again, yet the title must report a rebuild and drop
  // the mistake.
  save(sources / "crawl.txt", new_crawl);
  EXPECT_TRUE(titled(*window, "Quor (rebuilt)", 1000ms)) << display_.title_of(*window).value_or("");

  ASSERT_TRUE(display_.type_keys(*window, "a"));
  EXPECT_EQ(wait_for_exit(preview_, 1s), 0);
  EXPECT_FALSE(display_.find_window("Quor"));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(sources)) {
    left.push_back(entry.path().filename().string());
  }
  // A folder is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"crawl.txt", "font.txt", "message.txt", "plane.conf"}));
}

// cp -r content mine && quor-inf preview mine/
TEST_F(InfPreviewTest, PlaysACopyOfContent) {
  const std::vector<Picture> refreshes = recorded("content", content_file(""));
  // The copy takes subfolders such as examples along, so the preview meets more in the folder than
  // its sources.
  std::filesystem::copy(content_file(""), scratch_ / "mine",
                        std::filesystem::copy_options::recursive);
  const auto errors = scratch_ / "stderr.txt";
  // Under the leak checker, the session-bus library's kept buffer (suppressed) is only found as
  // its own with the slow unwinder, and the count of suppressions used must not reach stderr.
  const char* leak_options = std::getenv("LSAN_OPTIONS");
  preview_ = start_program(
      {QUOR_INF_BINARY, "preview", "mine/"},
      {{"DISPLAY", display_.name()},
       {"SDL_RENDER_DRIVER", "software"},
       {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
       {"LSAN_OPTIONS",
        leak_options ? std::string(leak_options) + ":fast_unwind_on_malloc=0:print_suppressions=0"
                     : ""}},
      scratch_.path(), errors);
  const auto window = display_.wait_for_window("Quor", 10s);
  ASSERT_TRUE(window) << read_all(errors);
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(among(shown(*window), refreshes)) << "the window shows none of content/'s refreshes";
  ASSERT_TRUE(display_.type_keys(*window, "a"));
  EXPECT_EQ(wait_for_exit(preview_, 1s), 0);
  EXPECT_EQ(read_all(errors), "");
}

TEST_F(InfPreviewTest, AMistakeAtTheStartIsOneLineAndNoWindow) {
  // The preview runs in the scratch folder and gets this file by its bare name, which is how the
  // message must give it.
  write_file(scratch_ / "crawl.txt", std::string(41, 'x') + "\n");
  const auto errors = scratch_ / "stderr.txt";
  preview_ =
      start_program({QUOR_INF_BINARY, "preview", "--text", "crawl.txt", "--message", "M", "--font",
                     content_file("font.txt"), "--plane", content_file("plane.conf")},
                    {{"DISPLAY", display_.name()}}, scratch_.path(), errors);
  EXPECT_EQ(wait_for_exit(preview_, 10s), 1);
  EXPECT_EQ(read_all(errors), "crawl.txt:1:41: line is 41 cells long, at most 40 fit\n");
  EXPECT_FALSE(display_.find_window("Quor"));
}

}  // namespace
}  // namespace quor::test
