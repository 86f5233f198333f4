// The recording's engine against its floors, and a long text against the default one.
//
// Headless: `quor --record DIR --from 3000 --frames 3000 --quiet` (3000 frames played, one
// picture written) beside two floors, run by turns; each ratio is the median time of quor over
// the floor's.
// - index_floor, a program: the memory work of a model of the frames (every frame's page
//   cleared, 63 crawl rows of 320 pixels, 70 stars, 320 scroller columns of 8 pixels, the shown
//   page gathered twice);
// - the four-plane floor (four_plane_floor.h), in this process: the same 3000 frames' own
//   pictures, each pixel that is not background stored once into its plane of a cleared page,
//   gathered for the one refresh that quor composes (floor_ratio), and for every refresh of the
//   run, two a frame (floor_every_refresh_ratio), as quor would compose them all.
// HeadlessInstructions counts the instructions of the same runs under callgrind: all of quor's,
// and the floor's play alone (four_plane_floor, play_floor), so that the pictures it is handed
// are not counted.
//
// Long text: the default demo's text repeated to the longest text a file may hold (8184 lines),
// played in this process beside the default demo. Measured are the frames
// whose plane is full of text: in the default demo those after the first 62 until its last
// line enters; in the long one every stretch that shows the same lines, of its deeper half.
// per_frame_ratio is the long text's median time per frame over the default's.
//
// Times are processor times (the programs' own, the thread's own), so that other work on the
// machine weighs on both sides alike.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "default_file.h"
#include "four_plane_floor.h"
#include "machine/machine.h"
#include "median.h"
#include "resources/resource_check.h"
#include "resources/resource_types.h"
#include "session/demo_session.h"

namespace quor::bench {
namespace {

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

constexpr long headless_frames = 3000;
constexpr long headless_from = 3000;

// The headless run: frames 1..3000 played, the picture of frame 3000 written.
std::vector<std::string> headless_quor(const std::filesystem::path& out) {
  const std::string from = std::to_string(headless_from);
  const std::string frames = std::to_string(headless_frames);
  return {QUOR_BINARY, QUOR_DEFAULT_INF, "--record", out.string(), "--from",
          from,        "--frames",       frames,     "--quiet"};
}

// A floor of the headless run: its counters' name and how many processor seconds a run of it
// takes.
struct Floor {
  std::string name;
  std::function<double()> cpu_seconds;
};

// The headless run after each of `floors` in turn, its time the iteration's; the median times
// of all, and quor's ratio to each floor's.
void headless_beside(benchmark::State& state, const std::string& scratch,
                     const std::vector<Floor>& floors) {
  const auto out =
      std::filesystem::temp_directory_path() / (scratch + "-" + std::to_string(getpid()));
  std::vector<std::vector<double>> floor_seconds(floors.size());
  std::vector<double> quor_seconds;
  for (auto _ : state) {
    try {
      for (std::size_t f = 0; f < floors.size(); ++f) {
        floor_seconds[f].push_back(floors[f].cpu_seconds());
      }
      const double seconds = run_cpu_seconds(headless_quor(out));
      quor_seconds.push_back(seconds);
      state.SetIterationTime(seconds);
    } catch (const std::runtime_error& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
  std::filesystem::remove_all(out);
  if (quor_seconds.empty()) return;
  state.counters["quor_ms"] = 1e3 * median(quor_seconds);
  for (std::size_t f = 0; f < floors.size(); ++f) {
    state.counters[floors[f].name + "_ms"] = 1e3 * median(floor_seconds[f]);
    state.counters[floors[f].name + "_ratio"] = median(quor_seconds) / median(floor_seconds[f]);
  }
}

void BM_HeadlessBesideIndexFloor(benchmark::State& state) {
  headless_beside(state, "quor-headless-bench",
                  {{"floor", [] {
                      return run_cpu_seconds({QUOR_INDEX_FLOOR, "3000"});
                    }}});
}
BENCHMARK(BM_HeadlessBesideIndexFloor)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The default demo's frames of the headless run, captured once.
const bench::CapturedFrames& headless_pictures() {
  static const bench::CapturedFrames captured =
      bench::capture_frames(default_file(), headless_frames);
  return captured;
}

double floor_cpu_seconds(bench::FloorSchedule schedule) {
  const double start = thread_cpu_seconds();
  const std::uint32_t sum = bench::play_floor(headless_pictures().frames, schedule);
  const double seconds = thread_cpu_seconds() - start;
  if (sum != headless_pictures().last_checksum) {
    throw std::runtime_error("the floor's last picture is not the demo's");
  }
  return seconds;
}

void BM_HeadlessBesideFourPlaneFloor(benchmark::State& state) {
  headless_beside(state, "quor-headless-floor-bench",
                  {{"floor",
                    [] {
                      return floor_cpu_seconds({headless_from, false});
                    }},
                   {"floor_every_refresh", [] {
                      return floor_cpu_seconds({1, true});
                    }}});
}
BENCHMARK(BM_HeadlessBesideFourPlaneFloor)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

std::optional<std::string> on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const auto candidate = std::filesystem::path(folder) / program;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

// The instructions that callgrind counted in a run of `command` (with `options` of its own),
// from the totals line of its output file.
double callgrind_instructions(const std::string& valgrind, const std::filesystem::path& out_file,
                              const std::vector<std::string>& options,
                              const std::vector<std::string>& command) {
  std::vector<std::string> argv{valgrind, "--tool=callgrind",
                                "--callgrind-out-file=" + out_file.string()};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), command.begin(), command.end());
  run_cpu_seconds(argv);
  std::ifstream in(out_file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("totals: ", 0) == 0) return std::stod(line.substr(8));
  }
  throw std::runtime_error("no totals in " + out_file.string());
}

void BM_HeadlessInstructionsBesideFourPlaneFloor(benchmark::State& state) {
  const std::optional<std::string> valgrind = on_path("valgrind");
  if (!valgrind) {
    state.SkipWithError("valgrind is not on PATH (Debian package valgrind)");
    return;
  }
  const auto scratch = std::filesystem::temp_directory_path() /
                       ("quor-headless-instructions-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  const std::vector<std::string> floor_program{QUOR_FOUR_PLANE_FLOOR, QUOR_DEFAULT_INF,
                                               std::to_string(headless_frames)};
  const std::vector<std::string> play_only{"--toggle-collect=*play_floor*"};
  double quor = 0, floor = 0, every_refresh = 0;
  for (auto _ : state) {
    try {
      quor = callgrind_instructions(*valgrind, scratch / "quor.out", {},
                                    headless_quor(scratch / "pictures"));
      auto same_schedule = floor_program;
      same_schedule.push_back(std::to_string(headless_from));
      floor = callgrind_instructions(*valgrind, scratch / "floor.out", play_only, same_schedule);
      auto all_refreshes = floor_program;
      all_refreshes.insert(all_refreshes.end(), {"1", "every-refresh"});
      every_refresh =
          callgrind_instructions(*valgrind, scratch / "floor-every.out", play_only, all_refreshes);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
  std::filesystem::remove_all(scratch);
  if (quor == 0) return;
  const double frames = headless_frames;
  state.counters["quor_per_frame"] = quor / frames;
  state.counters["floor_per_frame"] = floor / frames;
  state.counters["floor_every_refresh_per_frame"] = every_refresh / frames;
  state.counters["floor_ratio"] = quor / floor;
  state.counters["floor_every_refresh_ratio"] = quor / every_refresh;
}
BENCHMARK(BM_HeadlessInstructionsBesideFourPlaneFloor)->Iterations(1)->Unit(benchmark::kSecond);

// The default file's text records repeated up to `lines` records.
std::vector<Byte> with_text_repeated(const std::vector<Byte>& file, long lines) {
  std::vector<Byte> longer(file.begin(), file.begin() + text_offset);
  const long records = static_cast<long>(file.size() - text_offset) / text_record_bytes;
  for (long n = 0; n < lines; ++n) {
    const auto record = file.begin() + text_offset + (n % records) * text_record_bytes;
    longer.insert(longer.end(), record, record + text_record_bytes);
  }
  return longer;
}

long lines_of(const std::vector<Byte>& file) {
  return static_cast<long>(file.size() - text_offset) / text_record_bytes;
}

// Plays a text made of the default one repeated, and notes the time per frame of every stretch
// of frames (j - 1) x period + 62 .. j x period (period: 8 x the default's lines), when the
// plane is full of the same lines as in the default demo's frames 62..period.
class FullPlaneTimes final : public pc::FrontEnd {
 public:
  explicit FullPlaneTimes(long period) : period_(period) {}
  void mode_set(pc::VideoMode) override {}
  // Declined, as a recording declines the refreshes it does not write.
  bool wants_refresh() override { return false; }
  void refresh(const pc::Refresh&) override {}
  void keyboard_poll() override {
    ++polls_;
    if (polls_ % period_ == 62) stretch_start_ = thread_cpu_seconds();
    if (polls_ % period_ == 0) {
      seconds_per_frame.push_back((thread_cpu_seconds() - stretch_start_) /
                                  static_cast<double>(period_ - 62));
    }
  }
  std::vector<double> seconds_per_frame;  // one per stretch, the first first

 private:
  long period_;
  long polls_ = 0;
  double stretch_start_ = 0;
};

std::vector<double> full_plane_times(const std::vector<Byte>& file, long period) {
  session::DemoSession session;
  FullPlaneTimes times(period);
  session.attach(&times);
  session.end_after(8 * lines_of(file));
  session.run(file);
  return times.seconds_per_frame;
}

void BM_LongTextBesideDefault(benchmark::State& state) {
  const std::vector<Byte> file = default_file();
  if (file.size() < static_cast<std::size_t>(text_offset) || lines_of(file) < 16) {
    state.SkipWithError("no default Quor.inf of 16 lines or more");
    return;
  }
  const long period = 8 * lines_of(file);
  // The longest text a file may hold; its stretches are those of its whole copies.
  const std::vector<Byte> longest = with_text_repeated(file, max_text_lines);
  std::vector<double> default_frame, deep_frame;
  for (auto _ : state) {
    const auto start = Clock::now();
    // A pass of the default text is short: several, for a steady figure.
    for (int i = 0; i < 25; ++i) default_frame.push_back(full_plane_times(file, period).front());
    // The stretches of the deeper half of the long text, where the lines lie furthest down
    // the list.
    const std::vector<double> stretches = full_plane_times(longest, period);
    deep_frame.insert(deep_frame.end(), stretches.begin() + stretches.size() / 2, stretches.end());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["lines"] = static_cast<double>(lines_of(longest));
  state.counters["default_us_per_frame"] = 1e6 * median(default_frame);
  state.counters["long_us_per_frame"] = 1e6 * median(deep_frame);
  state.counters["per_frame_ratio"] = median(deep_frame) / median(default_frame);
}
BENCHMARK(BM_LongTextBesideDefault)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quor::bench
