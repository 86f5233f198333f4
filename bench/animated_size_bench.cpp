// The exact animated recordings beside the best optimisers found on Debian, run on the same
// pictures in the same run: the GIF beside gifsicle -O3 of the pictures written in full
// (full_frame_gif: every image the whole screen with all 256 entries of its DAC), the WebP
// beside img2webp -lossless -min_size, the APNG beside apngasm -z1. Each on the default demo's
// pass and on a denser one (bench/dense_demo, built by quor-inf: a long text in full lines, a
// slanted font of its own), frames 400 to 640, when the crawl fills its plane. The time is
// quor's recording on every worker; the counters are its bytes, the optimiser's and their ratio.
//   quor_bench --benchmark_filter=AnimatedSize

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "host/record/video_writer.h"

namespace quor {
namespace {

constexpr const char* kind_names[] = {"gif", "webp", "apng"};
constexpr const char* optimiser_names[] = {"gifsicle", "img2webp", "apngasm"};

struct Demo {
  std::filesystem::path inf;
  std::vector<std::string> range;  // the frames recorded
  std::filesystem::path pictures;  // their PNG folder
  int count = 0;
};

// The files of every benchmark here, gone when the program ends.
struct Scratch {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("quor-animated-size-bench-" + std::to_string(::getpid()));
  Scratch() {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::filesystem::path& scratch() {
  static const Scratch folder;
  return folder.path;
}

// Each demo's pictures, recorded once before its first benchmark.
const Demo& demo(int which) {
  static std::map<int, Demo> demos;
  const auto found = demos.find(which);
  if (found != demos.end()) return found->second;
  Demo made;
  if (which == 0) {
    made.inf = QUOR_DEFAULT_INF;
  } else {
    made.inf = scratch() / "dense.inf";
    const std::filesystem::path sources = std::filesystem::path(QUOR_SOURCE_DIR) / "bench";
    bench::wait_for_success(
        bench::start_child({QUOR_INF_BINARY, "build", "--text", sources / "dense_demo/crawl.txt",
                            "--message-file", sources / "dense_demo/message.txt", "--font",
                            sources / "dense_demo/font.txt", "--plane",
                            std::filesystem::path(QUOR_SOURCE_DIR) / "content/plane.conf", "-o",
                            made.inf}),
        "quor-inf build");
    made.range = {"--from", "400", "--frames", "640"};
  }
  made.pictures = scratch() / ("pictures-" + std::to_string(which));
  std::vector<std::string> args = {QUOR_BINARY, made.inf, "--quiet", "--record", made.pictures};
  args.insert(args.end(), made.range.begin(), made.range.end());
  bench::wait_for_success(bench::start_child(args), "quor --record");
  for (const auto& entry : std::filesystem::directory_iterator(made.pictures)) {
    made.count += entry.path().extension() == ".png";
  }
  return demos.emplace(which, std::move(made)).first->second;
}

// The PNG pictures in the order they were recorded.
std::vector<std::string> picture_files(const Demo& of) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(of.pictures)) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The optimiser's file of the demo's pictures.
std::filesystem::path optimised(int kind, const Demo& of, const std::filesystem::path& program) {
  const std::filesystem::path out = scratch() / ("optimised." + std::string(kind_names[kind]));
  std::filesystem::remove(out);
  std::vector<std::string> args;
  if (kind == 0) {
    const std::filesystem::path full = scratch() / "full.gif";
    bench::wait_for_success(bench::start_child({QUOR_FULL_FRAME_GIF, of.pictures, full}),
                            "full_frame_gif");
    args = {program, "-O3", full, "-o", out};
  } else if (kind == 1) {
    // 29 ms: the frames' rate of 35 a second, which the size hardly depends on.
    args = {program, "-lossless", "-min_size", "-d", "29"};
    const std::vector<std::string> files = picture_files(of);
    args.insert(args.end(), files.begin(), files.end());
    args.insert(args.end(), {"-o", out});
  } else {
    // apngasm names its output first; 1/35 s a frame; -z1: 7-Zip's deflate, its smallest.
    args = {program, out};
    const std::vector<std::string> files = picture_files(of);
    args.insert(args.end(), files.begin(), files.end());
    args.insert(args.end(), {"1", "35", "-z1"});
  }
  bench::wait_for_success(bench::start_child(args), program.filename());
  return out;
}

void BM_AnimatedSizeBesideOptimiser(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const auto program = host::find_program(optimiser_names[kind]);
  if (!program) {
    state.SkipWithError((std::string(optimiser_names[kind]) + " is not on PATH").c_str());
    return;
  }
  const Demo& of = demo(static_cast<int>(state.range(1)));
  const std::filesystem::path ours = scratch() / ("run." + std::string(kind_names[kind]));
  std::vector<std::string> args = {QUOR_BINARY, of.inf, "--quiet", "--record", ours};
  args.insert(args.end(), of.range.begin(), of.range.end());
  double seconds = 0;
  for (auto _ : state) {
    const double run = bench::run_seconds(args);
    state.SetIterationTime(run);
    seconds += run;
  }
  const auto bytes = static_cast<double>(std::filesystem::file_size(ours));
  const auto theirs =
      static_cast<double>(std::filesystem::file_size(optimised(kind, of, *program)));
  state.counters["bytes"] = bytes;
  state.counters["optimiser bytes"] = theirs;
  state.counters["x optimiser"] = bytes / theirs;
  state.counters["pictures/s"] =
      of.count * static_cast<double>(state.iterations()) / std::max(seconds, 1e-9);
  state.SetLabel(std::string(kind_names[kind]) + (state.range(1) == 0 ? ", default" : ", dense") +
                 " beside " + optimiser_names[kind]);
}
BENCHMARK(BM_AnimatedSizeBesideOptimiser)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quor
