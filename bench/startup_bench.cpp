// Start-up, 20 runs each, the median reported beside its budget (budget_ratio: median over the
// budget) and beside a bare process (/bin/true from start to end):
//
// Record: `quor Quor.inf --record DIR --frames 1 --quiet`, from just before the start to the
// first file the recording creates in DIR (seen through inotify), which it does once the first
// composed picture has reached it. Budget 5 ms.
//
// Window: `quor Quor.inf --frames 2` on an X server of its own (Xvfb), from just before the
// start to the window's first present (noted by first_present_probe),
// with SDL's default renderer and with its software renderer. Budget 150 ms.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "median.h"

namespace quor::bench {
namespace {

constexpr int runs = 20;

double ms_since(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// Waits up to 5 s for `fd` to be readable.
bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 5000) == 1;
}

void report(benchmark::State& state, const std::vector<double>& ms, double budget_ms) {
  std::vector<double> bare;
  for (int i = 0; i < runs; ++i) bare.push_back(1e3 * run_seconds({"/bin/true"}));
  state.counters["median_ms"] = median(ms);
  state.counters["bare_process_ms"] = median(bare);
  // What quor adds to starting a process: the figure that load on the machine moves least.
  state.counters["beyond_bare_ms"] = median(ms) - median(bare);
  state.counters["budget_ratio"] = median(ms) / budget_ms;
}

void BM_StartupRecordFirstPicture(benchmark::State& state) {
  const auto out =
      std::filesystem::temp_directory_path() / ("quor-startup-bench-" + std::to_string(getpid()));
  std::vector<double> ms;
  for (auto _ : state) {
    for (int i = 0; i < runs; ++i) {
      std::filesystem::remove_all(out);
      std::filesystem::create_directories(out);
      const int watch = inotify_init1(IN_CLOEXEC);
      inotify_add_watch(watch, out.c_str(), IN_CREATE);
      const auto start = Clock::now();
      const pid_t quor = start_child(
          {QUOR_BINARY, QUOR_DEFAULT_INF, "--record", out.string(), "--frames", "1", "--quiet"});
      const bool created = readable(watch);
      const auto first = Clock::now();
      close(watch);
      try {
        wait_for_success(quor, "quor");
      } catch (const std::runtime_error& e) {
        state.SkipWithError(e.what());
        break;
      }
      if (!created) {
        state.SkipWithError("no picture within 5 s");
        break;
      }
      ms.push_back(ms_since(start, first));
    }
  }
  std::filesystem::remove_all(out);
  if (ms.size() == runs) report(state, ms, 5);
}
BENCHMARK(BM_StartupRecordFirstPicture)->Iterations(1)->Unit(benchmark::kMillisecond);

// An X server of the benchmark's own, on the display it picks.
class XServer {
 public:
  XServer() {
    int ready[2];
    if (pipe(ready) != 0) return;
    const std::string fd = std::to_string(ready[1]);
    try {
      pid_ = start_child(
          {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    } catch (const std::runtime_error&) {
    }
    close(ready[1]);
    std::string number;
    char c;
    while (pid_ > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::optional<std::string>& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::optional<std::string> display_;
};

void BM_StartupWindowFirstPresent(benchmark::State& state, const char* renderer) {
  const XServer x;
  if (!x.display()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    for (int i = 0; i < runs; ++i) {
      int probe[2];
      if (pipe2(probe, 0) != 0) break;
      std::vector<std::string> env = {"DISPLAY=" + *x.display(),
                                      "LD_PRELOAD=" QUOR_FIRST_PRESENT_PROBE,
                                      "QUOR_PROBE_FD=" + std::to_string(probe[1])};
      if (*renderer) env.push_back(std::string("SDL_RENDER_DRIVER=") + renderer);
      const auto start = Clock::now();
      const pid_t quor = start_child({QUOR_BINARY, QUOR_DEFAULT_INF, "--frames", "2"}, env);
      close(probe[1]);
      std::int64_t ns = 0;
      const bool presented = readable(probe[0]) && read(probe[0], &ns, sizeof ns) == sizeof ns;
      close(probe[0]);
      try {
        wait_for_success(quor, "quor in a window");
      } catch (const std::runtime_error& e) {
        state.SkipWithError(e.what());
        break;
      }
      if (!presented) {
        state.SkipWithError("no present within 5 s");
        break;
      }
      const Clock::time_point first{std::chrono::nanoseconds(ns)};
      ms.push_back(ms_since(start, first));
    }
  }
  if (ms.size() == runs) report(state, ms, 150);
}
BENCHMARK_CAPTURE(BM_StartupWindowFirstPresent, default_renderer, "")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupWindowFirstPresent, software_renderer, "software")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quor::bench
