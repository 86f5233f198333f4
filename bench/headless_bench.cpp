// The recording's engine against the memory floor, and a long text against the default one.
//
// Headless: `quor --record DIR --from 3000 --frames 3000 --quiet` (3000 frames played, one
// picture written) beside index_floor (the memory work of the same frames and nothing else),
// both as programs, run by turns; floor_ratio is the median time of quor over the floor's.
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

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "child_process.h"
#include "driver/quor.h"
#include "machine/machine.h"
#include "resources/resource_check.h"
#include "resources/resource_types.h"

namespace quor::bench {
namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_HeadlessBesideIndexFloor(benchmark::State& state) {
  const auto out =
      std::filesystem::temp_directory_path() / ("quor-headless-bench-" + std::to_string(getpid()));
  std::vector<double> floor_seconds, quor_seconds;
  for (auto _ : state) {
    try {
      floor_seconds.push_back(run_cpu_seconds({QUOR_INDEX_FLOOR, "3000"}));
      const double seconds =
          run_cpu_seconds({QUOR_BINARY, QUOR_DEFAULT_INF, "--record", out.string(), "--from",
                           "3000", "--frames", "3000", "--quiet"});
      quor_seconds.push_back(seconds);
      state.SetIterationTime(seconds);
    } catch (const std::runtime_error& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
  std::filesystem::remove_all(out);
  if (quor_seconds.empty()) return;
  state.counters["floor_ms"] = 1e3 * median(floor_seconds);
  state.counters["quor_ms"] = 1e3 * median(quor_seconds);
  state.counters["floor_ratio"] = median(quor_seconds) / median(floor_seconds);
}
BENCHMARK(BM_HeadlessBesideIndexFloor)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

std::vector<Byte> default_file() {
  std::ifstream in(QUOR_DEFAULT_INF, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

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

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

long lines_of(const std::vector<Byte>& file) {
  return static_cast<long>(file.size() - text_offset) / text_record_bytes;
}

// Plays a text made of the default one repeated, and notes the time per frame of every stretch
// of frames (j - 1) x period + 62 .. j x period (period: 8 x the default's lines), when the
// plane is full of the same lines as in the default demo's frames 62..period.
class FullPlaneTimes final : public pc::FrontEnd {
 public:
  FullPlaneTimes(pc::Keyboard& keyboard, long period, long last)
      : keyboard_(keyboard), period_(period), last_(last) {}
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
    if (polls_ == last_) keyboard_.push(pc::end_keystroke);
  }
  std::vector<double> seconds_per_frame;  // one per stretch, the first first

 private:
  pc::Keyboard& keyboard_;
  long period_, last_;
  long polls_ = 0;
  double stretch_start_ = 0;
};

std::vector<double> full_plane_times(const std::vector<Byte>& file, long period) {
  pc::Machine machine;
  pc::install(machine);
  FullPlaneTimes times(machine.keyboard(), period, 8 * lines_of(file));
  machine.attach(&times);
  quor_main(file);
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
