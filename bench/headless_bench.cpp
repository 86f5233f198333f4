// The recording's engine against the memory floor, and a long text against the default one.
//
// Headless: `quor --record DIR --from 3000 --frames 3000 --quiet` (3000 frames played, one
// picture written) beside index_floor (the memory work of the same frames and nothing else),
// both as programs, run by turns; floor_ratio is the median time of quor over the floor's.
//
// Long text: the default demo with its text repeated to the longest text a file may hold,
// played in this process for one pass of its crawl, beside one pass of the default demo; the
// refreshes are declined as a recording declines those it does not write. per_frame_ratio is
// the long text's time per frame over the default's.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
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
      floor_seconds.push_back(run_seconds({QUOR_INDEX_FLOOR, "3000"}));
      const double seconds = run_seconds({QUOR_BINARY, QUOR_DEFAULT_INF, "--record", out.string(),
                                          "--from", "3000", "--frames", "3000", "--quiet"});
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

// Ends the demo after a number of frames; takes no refresh.
class Frames final : public pc::FrontEnd {
 public:
  Frames(pc::Keyboard& keyboard, long frames) : keyboard_(keyboard), frames_(frames) {}
  void mode_set(pc::VideoMode) override {}
  bool wants_refresh() override { return false; }
  void refresh(const pc::Refresh&) override {}
  void keyboard_poll() override {
    if (++polls_ == frames_) keyboard_.push(0x011B);
  }

 private:
  pc::Keyboard& keyboard_;
  long frames_;
  long polls_ = 0;
};

// Seconds per frame of one pass of the crawl over `file`.
double seconds_per_frame(const std::vector<Byte>& file) {
  const long lines = static_cast<long>(file.size() - text_offset) / text_record_bytes;
  const long frames = 8 * lines + 62;
  pc::Machine machine;
  pc::install(machine);
  Frames end(machine.keyboard(), frames);
  machine.attach(&end);
  const auto start = Clock::now();
  quor_main(file);
  return std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(frames);
}

void BM_LongTextBesideDefault(benchmark::State& state) {
  const std::vector<Byte> file = default_file();
  if (file.size() <= static_cast<std::size_t>(text_offset)) {
    state.SkipWithError("no default Quor.inf");
    return;
  }
  const std::vector<Byte> longest = with_text_repeated(file, max_text_lines);
  std::vector<double> default_frame, long_frame;
  for (auto _ : state) {
    // A pass of the default text is short: several, for a steady figure.
    std::vector<double> passes;
    for (int i = 0; i < 25; ++i) passes.push_back(seconds_per_frame(file));
    default_frame.push_back(median(passes));
    long_frame.push_back(seconds_per_frame(longest));
    state.SetIterationTime(long_frame.back() * static_cast<double>(8 * max_text_lines + 62));
  }
  state.counters["default_us_per_frame"] = 1e6 * median(default_frame);
  state.counters["long_us_per_frame"] = 1e6 * median(long_frame);
  state.counters["per_frame_ratio"] = median(long_frame) / median(default_frame);
}
BENCHMARK(BM_LongTextBesideDefault)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quor::bench
