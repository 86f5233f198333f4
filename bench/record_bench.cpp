// Recording on every core: the PNG folder and the GIF on 1 worker (the single-worker path,
// which for PNG is the path of a recording before the worker pool) and on more, each reporting
// its pictures per second and its speed as a multiple of 1 worker's in the same run; our LZW
// encoder counting and encoding a picture, each beside giflib encoding the same pixels; one GIF
// image made of each picture and the picture before it, as a worker makes it, at 320x200 and
// 1600x1200, after the crawl's pass and in it; and the video's scaling of a picture to
// 1280x960 beside a copy of the bytes it writes. The pictures are 600 frames of the default
// demo from frame 1000 (the stars and the scroller), made once before the first benchmark,
// and for the GIF's images also the crawl's pass, frames 1 to 421. The videos (MP4 and WebM at
// 1280x960) take the 600 pictures twice over, 1200 in all: 8 chunks of 150, each encoded by an
// ffmpeg of its own, then joined; on 1 worker, the baseline, the chunks are encoded one after
// another.
//   quor_bench --benchmark_filter=Record

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "capture/gif_image.h"
#include "capture/gif_table.h"
#include "capture/lzw_encoder.h"
#include "capture/video_scaler.h"
#include "host/record/gif_writer.h"
#include "host/record/ordered_pool.h"
#include "host/record/png_folder.h"
#include "host/record/recorder.h"
#include "host/record/video_writer.h"
#include "machine/machine.h"
#include "session/demo_session.h"

namespace {

using namespace quor;

class Collector final : public host::PictureSink {
 public:
  void write(const pc::Refresh& picture, long) override { pictures.push_back(picture); }
  void finish(const Encoded&) override {}
  std::uintmax_t size() const override { return 0; }
  std::vector<pc::Refresh> pictures;
};

// The pictures of the default demo from frame `first` to `last`.
std::vector<pc::Refresh> pictures_of(long first, long last) {
  std::ifstream in(QUOR_DEFAULT_INF, std::ios::binary);
  const std::vector<Byte> file{std::istreambuf_iterator<char>(in), {}};
  Collector collector;
  session::DemoSession session;
  host::Recorder recorder(collector, {first, last, false});
  session.attach(&recorder);
  session.end_after(last);
  session.run(file);
  return collector.pictures;
}

// After the crawl's one pass: the stars and the scroller.
const std::vector<pc::Refresh>& demo_pictures() {
  static const std::vector<pc::Refresh> pictures = pictures_of(1000, 1599);
  return pictures;
}

// The crawl's pass, with the stars and the scroller.
const std::vector<pc::Refresh>& crawl_pictures() {
  static const std::vector<pc::Refresh> pictures = pictures_of(1, 421);
  return pictures;
}

std::filesystem::path scratch(const std::string& name) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("quor-bench-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(path);
  return path;
}

// Seconds per iteration of each benchmark family on 1 worker, which runs first.
std::map<std::string, double>& one_worker_seconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

void report(benchmark::State& state, const std::string& family, double seconds, int workers,
            std::size_t pictures = demo_pictures().size()) {
  const double per_iteration = seconds / static_cast<double>(state.iterations());
  if (workers == 1) one_worker_seconds()[family] = per_iteration;
  const auto baseline = one_worker_seconds().find(family);
  if (baseline != one_worker_seconds().end()) {
    state.counters["x 1 worker"] = baseline->second / per_iteration;
  }
  state.counters["workers"] = workers;
  state.counters["pictures/s"] = static_cast<double>(pictures) / per_iteration;
}

// Arguments: the number of workers; 0 for one per usable processor.
int workers_of(std::int64_t asked) {
  return asked == 0 ? host::usable_processors() : static_cast<int>(asked);
}
int workers_of(const benchmark::State& state) {
  return workers_of(state.range(0));
}

void BM_RecordPngFolder(benchmark::State& state) {
  const std::vector<pc::Refresh>& pictures = demo_pictures();
  const int workers = workers_of(state);
  const auto folder = scratch("png");
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    host::PngFolder sink(folder, "frame", {}, workers);
    long number = 1;
    for (const pc::Refresh& p : pictures) sink.write(p, number++);
    sink.finish({});
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
  report(state, "png", seconds, workers);
}
BENCHMARK(BM_RecordPngFolder)
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void BM_RecordGif(benchmark::State& state) {
  const std::vector<pc::Refresh>& pictures = demo_pictures();
  const int workers = workers_of(state);
  const auto file = scratch("gif").replace_extension(".gif");
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    host::GifWriter sink(file, capture::picture_timing(false), {}, workers);
    long number = 1;
    for (const pc::Refresh& p : pictures) sink.write(p, number++);
    sink.finish({});
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
  report(state, "gif", seconds, workers);
}
BENCHMARK(BM_RecordGif)
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// Arguments: the video format (0 MP4, 1 WebM) and the number of workers as above.
void BM_RecordVideo(benchmark::State& state) {
  const std::vector<pc::Refresh>& pictures = demo_pictures();
  const bool webm = state.range(0) == 1;
  const int workers = workers_of(state.range(1));
  const auto file = scratch("video").replace_extension(webm ? ".webm" : ".mp4");
  const int count = 2 * static_cast<int>(pictures.size());
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    host::VideoWriter sink(file, webm ? host::VideoFormat::webm : host::VideoFormat::mp4,
                           {1280, 960}, capture::picture_timing(false), workers);
    for (int i = 0; i < count; ++i) sink.write(pictures[i % pictures.size()], i + 1);
    sink.finish({});
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
  report(state, webm ? "webm" : "mp4", seconds, workers, count);
}
BENCHMARK(BM_RecordVideo)
    ->ArgsProduct({{0, 1}, {1, 2, 0}})
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// A picture's pixels as one full-screen image: counted, and encoded by giflib.
const std::vector<GifByteType>& lzw_pixels() {
  static const std::vector<GifByteType> pixels(demo_pictures()[300].pixels.begin(),
                                               demo_pictures()[300].pixels.end());
  return pixels;
}

// Seconds per iteration of giflib encoding the picture, which runs first.
double& giflib_seconds() {
  static double seconds = 0;
  return seconds;
}

void report_beside_giflib(benchmark::State& state, double seconds) {
  const double per_iteration = seconds / static_cast<double>(state.iterations());
  if (giflib_seconds() > 0) state.counters["x giflib"] = per_iteration / giflib_seconds();
}

int collect(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<std::vector<GifByteType>*>(gif->UserData)
      ->insert(static_cast<std::vector<GifByteType>*>(gif->UserData)->end(), bytes, bytes + count);
  return count;
}

void BM_RecordGifTrialEncodedByGiflib(benchmark::State& state) {
  std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
  ColorMapObject* table = GifMakeMapObject(256, colours.data());
  std::vector<GifByteType> pixels = lzw_pixels();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::vector<GifByteType> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, collect, &error);
    EGifPutScreenDesc(gif, pc::screen_width, pc::screen_height, 8, 0, table);
    EGifPutImageDesc(gif, 0, 0, pc::screen_width, pc::screen_height, false, nullptr);
    EGifPutLine(gif, pixels.data(), static_cast<int>(pixels.size()));
    EGifCloseFile(gif, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  giflib_seconds() =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  GifFreeMapObject(table);
}
BENCHMARK(BM_RecordGifTrialEncodedByGiflib)->Unit(benchmark::kMicrosecond);

void BM_RecordGifTrialCounted(benchmark::State& state) {
  capture::LzwEncoder lzw;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    benchmark::DoNotOptimize(lzw.size(capture::LzwPixels{lzw_pixels(), {}, 0}, 8));
  report_beside_giflib(
      state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
BENCHMARK(BM_RecordGifTrialCounted)->Unit(benchmark::kMicrosecond);

void BM_RecordGifTrialEncoded(benchmark::State& state) {
  capture::LzwEncoder lzw;
  std::vector<std::uint8_t> out;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    out.clear();
    lzw.encode(capture::LzwPixels{lzw_pixels(), {}, 0}, 8, out);
    benchmark::DoNotOptimize(out.data());
  }
  report_beside_giflib(
      state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
BENCHMARK(BM_RecordGifTrialEncoded)->Unit(benchmark::kMicrosecond);

// The global table a recording of the pictures gets.
capture::GlobalTable global_table_of(const std::vector<pc::Refresh>& pictures) {
  capture::GlobalColours colours;
  const pc::Refresh* previous = nullptr;
  for (const pc::Refresh& p : pictures) {
    colours.add(capture::changed_colours(previous, p));
    previous = &p;
  }
  return colours.table();
}

// Arguments: the enlargement on both axes, 1 or 5 by 6; the pictures, 0 after the crawl's
// pass, 1 the crawl's pass.
void BM_RecordGifImagePerPicture(benchmark::State& state) {
  const bool crawl = state.range(1) == 1;
  const std::vector<pc::Refresh>& pictures = crawl ? crawl_pictures() : demo_pictures();
  const capture::Enlargement enlargement =
      state.range(0) == 1 ? capture::Enlargement{} : capture::Enlargement{5, 6};
  const capture::GlobalTable& global = global_table_of(pictures);
  // Every fifth picture, each over the one before it.
  constexpr std::size_t apart = 5;
  capture::LzwEncoder lzw;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (std::size_t i = 1; i < pictures.size(); i += apart) {
      bytes += capture::encode_image(&pictures[i - 1], pictures[i], global, enlargement, lzw)
                   .bytes.size();
    }
  }
  const double images = static_cast<double>(state.iterations() * (pictures.size() / apart));
  state.counters["bytes/picture"] = static_cast<double>(bytes) / images;
  state.counters["pictures/s"] = benchmark::Counter(images, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordGifImagePerPicture)
    ->ArgsProduct({{1, 5}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The scaling of each picture, as a video's thread does it, beside copying the bytes it makes;
// the time reported is the scaling's.
void BM_RecordVideoScaler1280x960(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::vector<pc::Refresh>& pictures = demo_pictures();
  capture::VideoScaler scaler({1280, 960});
  std::vector<std::uint32_t> copy(1280 * 960);
  std::size_t i = 0;
  double scaled = 0, copied = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const std::vector<std::uint32_t>& out = scaler.scale(pictures[i]);
    benchmark::DoNotOptimize(out.data());
    const auto middle = Clock::now();
    std::memcpy(copy.data(), out.data(), out.size() * 4);
    benchmark::DoNotOptimize(copy.data());
    const auto end = Clock::now();
    const double seconds = std::chrono::duration<double>(middle - start).count();
    state.SetIterationTime(seconds);
    scaled += seconds;
    copied += std::chrono::duration<double>(end - middle).count();
    i = (i + 1) % pictures.size();
  }
  state.counters["x copy"] = scaled / copied;
}
BENCHMARK(BM_RecordVideoScaler1280x960)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
