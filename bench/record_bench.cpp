// Recording on every core: the PNG folder on 1, 2, 4, 8 and 15 workers and the GIF on 1, 2 and
// every worker, each reporting its pictures per second and its speed as a multiple of 1
// worker's in the same run (1 worker: everything in the caller's thread); a one-picture PNG run
// on those workers beside 1 worker's (the pool's start-up); a PNG run into a folder holding an
// earlier run beside one into a fresh folder (the pictures put in place together, the earlier
// ones set aside); our LZW encoder counting and encoding a picture, each beside giflib encoding
// the same pixels; one GIF image made of each picture and the picture before it, as a worker
// makes it, at 320x200 and 1600x1200, after the crawl's pass and in it; and the video's scaling
// of a picture to 1280x960 beside a copy of the bytes it writes. The pictures are 600 frames of
// the default demo from frame 1000 (the stars and the scroller), made once before the first
// benchmark, and for the GIF's images also the crawl's pass, frames 1 to 421. The videos (MP4
// and WebM at 1280x960) take the 600 pictures twice over, 1200 in all, 8 chunks, on 1, 4 and 15
// workers laid out as quor lays them out (encoder_plan.h), beside one ffmpeg with its own
// threads encoding them whole: frames per second, the multiple of that ffmpeg's, and the peak
// resident memory of the process and its ffmpeg processes above what the process held before.
//   quor_bench --benchmark_filter=Record

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../tests/process_tree_memory.h"
#include "capture/gif_image.h"
#include "capture/gif_table.h"
#include "capture/lzw_encoder.h"
#include "capture/video_scaler.h"
#include "default_file.h"
#include "host/record/available_memory.h"
#include "host/record/encoder_plan.h"
#include "host/record/ffmpeg_process.h"
#include "host/record/gif_writer.h"
#include "host/record/ordered_pool.h"
#include "host/record/png_folder.h"
#include "host/record/recorder.h"
#include "host/record/recording_kind.h"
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
  const std::vector<Byte> file = bench::default_file();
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

// Seconds per iteration of each benchmark family on each number of workers; 1 worker's runs
// first.
std::map<std::pair<std::string, int>, double>& family_seconds() {
  static std::map<std::pair<std::string, int>, double> seconds;
  return seconds;
}

void report(benchmark::State& state, const std::string& family, double seconds, int workers,
            std::size_t pictures = demo_pictures().size()) {
  const double per_iteration = seconds / static_cast<double>(state.iterations());
  family_seconds()[{family, workers}] = per_iteration;
  const auto baseline = family_seconds().find({family, 1});
  if (baseline != family_seconds().end()) {
    state.counters["x 1 worker"] = baseline->second / per_iteration;
  }
  state.counters["workers"] = workers;
  state.counters["pictures/s"] = static_cast<double>(pictures) / per_iteration;
}

// Processor seconds of this process and of its children waited for so far.
double tree_cpu_seconds() {
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  double seconds = 0;
  for (const rusage& r : {self, children}) {
    for (const timeval& t : {r.ru_utime, r.ru_stime}) {
      seconds += static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    }
  }
  return seconds;
}

// Arguments: the number of workers; 0 for one per usable processor.
int workers_of(std::int64_t asked) {
  return asked == 0 ? host::usable_processors() : static_cast<int>(asked);
}
int workers_of(const benchmark::State& state) {
  return workers_of(state.range(0));
}

// The pictures into a PNG folder, which is removed after each iteration unless `over_earlier`.
double png_folder_seconds(benchmark::State& state, const std::filesystem::path& folder,
                          std::span<const pc::Refresh> pictures, int workers, bool over_earlier) {
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    host::PngFolder sink(folder, "frame", {}, workers);
    long number = 1;
    for (const pc::Refresh& p : pictures) sink.write(p, number++);
    sink.finish({});
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!over_earlier) {
      state.PauseTiming();
      std::filesystem::remove_all(folder);
      state.ResumeTiming();
    }
  }
  std::filesystem::remove_all(folder);
  return seconds;
}

void BM_RecordPngFolder(benchmark::State& state) {
  const int workers = workers_of(state);
  const double seconds = png_folder_seconds(state, scratch("png"), demo_pictures(), workers, false);
  report(state, "png", seconds, workers);
}
BENCHMARK(BM_RecordPngFolder)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// A run of one picture: what the pool costs before it has anything to share out.
void BM_RecordPngFolderOnePicture(benchmark::State& state) {
  const int workers = workers_of(state);
  const double seconds = png_folder_seconds(state, scratch("png-one"),
                                            std::span(demo_pictures()).first(1), workers, false);
  report(state, "png-one", seconds, workers, 1);
}
BENCHMARK(BM_RecordPngFolderOnePicture)
    ->Arg(1)
    ->Arg(15)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// The same run into a folder that holds an earlier one, whose pictures are set aside and
// removed as the new ones take their names, beside a fresh folder's on as many workers.
void BM_RecordPngFolderOverAnEarlierRun(benchmark::State& state) {
  const int workers = workers_of(state);
  const auto folder = scratch("png-over");
  {
    host::PngFolder earlier(folder, "frame", {}, workers);
    long number = 1;
    for (const pc::Refresh& p : demo_pictures()) earlier.write(p, number++);
    earlier.finish({});
  }
  const double seconds = png_folder_seconds(state, folder, demo_pictures(), workers, true);
  const double per_iteration = seconds / static_cast<double>(state.iterations());
  state.counters["pictures/s"] = static_cast<double>(demo_pictures().size()) / per_iteration;
  const auto fresh = family_seconds().find({"png", workers});
  if (fresh != family_seconds().end()) {
    state.counters["x fresh folder"] = per_iteration / fresh->second;
  }
}
BENCHMARK(BM_RecordPngFolderOverAnEarlierRun)
    ->Arg(15)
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

// The pictures of a video: the demo's twice over.
int video_pictures() {
  return 2 * static_cast<int>(demo_pictures().size());
}

// Seconds of one ffmpeg, with the threads it chooses, encoding the video's pictures whole, by
// format: the baseline of the video's benchmarks.
std::map<std::string, double>& one_ffmpeg_seconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

// Peak resident bytes of this process and its ffmpeg processes above what it held before.
class TreeMemory {
 public:
  TreeMemory() : before_(resident()), watch_(getpid()) {}
  double peak_mib() const {
    return static_cast<double>(watch_.peak_bytes() - std::min(watch_.peak_bytes(), before_)) /
           (1 << 20);
  }
  int peak_threads() const { return watch_.peak_threads(); }

 private:
  static std::uint64_t resident() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, pages = 0;
    statm >> size >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  }
  std::uint64_t before_;
  test::ProcessTreeMemory watch_;
};

const char* const video_names[] = {"mp4", "webm"};

// Argument: the video format (0 MP4, 1 WebM).
void BM_RecordVideoOneFfmpeg(benchmark::State& state) {
  const std::vector<pc::Refresh>& pictures = demo_pictures();
  const host::VideoFormat format =
      state.range(0) == 1 ? host::VideoFormat::webm : host::VideoFormat::mp4;
  const auto file = scratch("video-one").replace_extension(video_names[state.range(0)]);
  const auto program = host::find_program("ffmpeg");
  double seconds = 0, memory = 0;
  const double cpu_before = tree_cpu_seconds();
  for (auto _ : state) {
    const TreeMemory tree;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error"};
    args.insert(args.end(), {"-f", "rawvideo", "-pixel_format", "bgra", "-video_size", "1280x960"});
    args.insert(args.end(), {"-framerate", capture::picture_timing(false).rate(), "-i", "pipe:0"});
    const std::vector<std::string> encoder = host::encoder_arguments(format);
    args.insert(args.end(), encoder.begin(), encoder.end());
    args.insert(args.end(), {"-y", "file:" + file.string()});
    host::FfmpegProcess ffmpeg(*program, args, file);
    capture::VideoScaler scaler({1280, 960});
    for (int i = 0; i < video_pictures(); ++i) {
      const std::vector<std::uint32_t>& pixels = scaler.scale(pictures[i % pictures.size()]);
      ffmpeg.write(pixels.data(), pixels.size() * sizeof pixels[0]);
    }
    ffmpeg.close_input();
    ffmpeg.wait();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    memory = std::max(memory, tree.peak_mib());
  }
  const double cpu = tree_cpu_seconds() - cpu_before;
  std::filesystem::remove(file);
  one_ffmpeg_seconds()[video_names[state.range(0)]] =
      seconds / static_cast<double>(state.iterations());
  state.counters["frames/s"] = video_pictures() * static_cast<double>(state.iterations()) / seconds;
  state.counters["tree MiB"] = memory;
  state.counters["frames per processor s"] =
      video_pictures() * static_cast<double>(state.iterations()) / cpu;
}
BENCHMARK(BM_RecordVideoOneFfmpeg)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// Arguments: the video format (0 MP4, 1 WebM) and the number of workers asked for.
void BM_RecordVideo(benchmark::State& state) {
  const std::vector<pc::Refresh>& pictures = demo_pictures();
  const bool webm = state.range(0) == 1;
  const auto file = scratch("video").replace_extension(video_names[state.range(0)]);
  const host::EncoderPlan plan = host::plan_encoders(
      *host::recording_kind(file), {1280, 960}, static_cast<int>(state.range(1)),
      host::usable_processors(), host::available_memory());
  double seconds = 0, memory = 0;
  int threads = 0;
  const double cpu_before = tree_cpu_seconds();
  for (auto _ : state) {
    const TreeMemory tree;
    const auto start = std::chrono::steady_clock::now();
    host::VideoWriter sink(file, webm ? host::VideoFormat::webm : host::VideoFormat::mp4,
                           {1280, 960}, capture::picture_timing(false), plan.workers, plan.threads);
    for (int i = 0; i < video_pictures(); ++i) sink.write(pictures[i % pictures.size()], i + 1);
    sink.finish({});
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    memory = std::max(memory, tree.peak_mib());
    threads = std::max(threads, tree.peak_threads());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  const double cpu = tree_cpu_seconds() - cpu_before;
  std::filesystem::remove(file);
  const double per_iteration = seconds / static_cast<double>(state.iterations());
  state.counters["frames/s"] = video_pictures() / per_iteration;
  state.counters["ffmpeg at once"] = plan.workers;
  state.counters["threads each"] = plan.threads;
  state.counters["tree MiB"] = memory;
  state.counters["tree threads"] = threads;
  const auto baseline = one_ffmpeg_seconds().find(video_names[state.range(0)]);
  if (baseline != one_ffmpeg_seconds().end()) {
    state.counters["x one ffmpeg"] = baseline->second / per_iteration;
  }
  state.counters["frames per processor s"] =
      video_pictures() * static_cast<double>(state.iterations()) / cpu;
}
BENCHMARK(BM_RecordVideo)
    ->ArgsProduct({{0, 1}, {1, 4, 15}})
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
