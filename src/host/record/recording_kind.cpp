#include "host/record/recording_kind.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "capture/recording_size.h"
#include "machine/refresh.h"

namespace quor::host {

namespace {

constexpr bool exact = true;
constexpr bool lossy = false;

// Exact kinds as the VGA made them; lossy videos at the monitor's 4:3 in a common size.
constexpr PictureSize vga_size{pc::screen_width, pc::screen_height};
constexpr PictureSize video_size{1280, 960};

// Square pixels would show the 320x200 picture at 16:10; the tag makes players show 4:3.
const std::string four_by_three = "setdar=4/3";
const std::string lossy_filters =
    four_by_three + ",scale=out_color_matrix=bt709:out_range=tv,format=yuv420p";

// The chunks of the lossy kinds keep every picture's time at the exact rate, where Matroska
// and WebM round it to the millisecond: the joined file then rounds each time once. (NUT
// keeps the times too but not the colour tags that VP9 leaves to its container.)
const std::string chunk_container = "mp4";

std::vector<std::string> lossy_encoder(std::vector<std::string> encoder) {
  std::vector<std::string> args = {"-colorspace", "bt709", "-color_primaries", "bt709",
                                   "-color_trc",  "bt709", "-color_range",     "tv"};
  args.insert(args.end(), encoder.begin(), encoder.end());
  return args;
}

// Ten pictures of lookahead, not medium's forty: each one held costs an encoder about 35 bytes
// a pixel, and on the demo a deeper one buys neither size nor quality.
const std::vector<std::string> h264 =
    lossy_encoder({"-c:v", "libx264", "-preset", "medium", "-tune", "animation", "-crf", "18",
                   "-rc-lookahead", "10"});
const std::vector<std::string> vp9 =
    lossy_encoder({"-c:v", "libvpx-vp9", "-crf", "30", "-b:v", "0", "-deadline", "good",
                   "-cpu-used", "4", "-row-mt", "1"});

// Also the threads of ffmpeg's filters, which otherwise take every processor.
std::vector<std::string> vp9_threads(int count) {
  return {"-threads", std::to_string(count)};
}

// x264's lookahead, which decides each picture's kind, runs on one thread unless told, and
// then holds the others back: half of them keep the rest busy, at about the same size.
std::vector<std::string> h264_threads(int count) {
  return {"-threads", std::to_string(count), "-x264-params",
          "lookahead-threads=" + std::to_string(std::max(1, count / 2))};
}

// The lossy kinds are encoded in chunks, each on its own and in parallel, and joined without
// encoding again. The exact ones are made in one piece: fast enough as they are, and their
// animated pictures cannot be joined by copying.
FfmpegSink chunked(VideoFormat format, const std::vector<std::string>& encoder,
                   std::vector<std::string> (*threads)(int), std::vector<std::string> joined) {
  std::vector<std::string> args = {"-vf", lossy_filters};
  args.insert(args.end(), encoder.begin(), encoder.end());
  args.insert(args.end(), {"-f", chunk_container});
  return {format, args, std::move(joined), threads};
}

FfmpegSink whole(VideoFormat format, std::vector<std::string> encoder) {
  return {format, std::move(encoder), {}, nullptr};
}

// Beside ffmpeg's memory, quor's for each ffmpeg it feeds: a chunk's queue of pictures and the
// scaler's two pictures at the video's size.
constexpr double feeder_mib = 10;
constexpr double feeder_pixel_bytes = 8;

constexpr WorkerMemory ffmpeg_memory(double mib, double pixel_bytes, double thread_mib = 0,
                                     double thread_pixel_bytes = 0) {
  return {feeder_mib + mib, feeder_pixel_bytes + pixel_bytes, thread_mib, thread_pixel_bytes};
}

const std::vector<RecordingKind>& table() {
  static const std::vector<RecordingKind> kinds = {
      {"", "folder of PNG pictures", exact, vga_size, PngFolderSink{}, {1.5, 1.2}},
      {".gif", "animated GIF", exact, vga_size, GifSink{}, {1.5, 3}},
      {".apng", "animated PNG", exact, vga_size, ApngSink{}, {1.5, 4}},
      {".webp", "animated WebP", exact, vga_size, WebpSink{}, {10, 32}},
      {".mp4", "H.264 video", lossy, video_size,
       chunked(VideoFormat::mp4, h264, h264_threads, {"-movflags", "+faststart", "-f", "mp4"}),
       ffmpeg_memory(57, 85, 1, 18)},
      {".webm", "VP9 video", lossy, video_size,
       chunked(VideoFormat::webm, vp9, vp9_threads, {"-f", "webm"}), ffmpeg_memory(74, 130, 8, 1)},
      {".mkv", "H.264 video in Matroska", lossy, video_size,
       chunked(VideoFormat::mkv, h264, h264_threads, {"-f", "matroska"}),
       ffmpeg_memory(57, 85, 1, 18)},
      {".mov", "QuickTime Animation video", exact, vga_size,
       whole(VideoFormat::mov,
             {"-vf", four_by_three, "-c:v", "qtrle", "-pix_fmt", "rgb24", "-f", "mov"}),
       ffmpeg_memory(35, 23)},
      {".avi", "FFV1 video", exact, vga_size,
       whole(VideoFormat::avi,
             {"-vf", four_by_three, "-c:v", "ffv1", "-pix_fmt", "bgr0", "-f", "avi"}),
       ffmpeg_memory(60, 165)},
  };
  return kinds;
}

}  // namespace

std::span<const RecordingKind> recording_kinds() {
  return table();
}

const RecordingKind* recording_kind(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const RecordingKind& kind : table()) {
    if (kind.extension == extension) return &kind;
  }
  return nullptr;
}

const FfmpegSink& ffmpeg_sink(VideoFormat format) {
  for (const RecordingKind& kind : table()) {
    const auto* ffmpeg = std::get_if<FfmpegSink>(&kind.sink);
    if (ffmpeg && ffmpeg->format == format) return *ffmpeg;
  }
  // Every format has its row; reaching here is a fault of the table.
  std::abort();
}

std::string recording_kinds_text() {
  std::string text;
  for (const RecordingKind& kind : table()) {
    if (!text.empty()) text += ", ";
    text += kind.extension.empty()
                ? "a " + std::string(kind.name) + " (a path without extension)"
                : std::string(kind.extension) + " (" + std::string(kind.name) + ")";
  }
  return text;
}

bool takes_size(const RecordingKind& kind, PictureSize size) {
  return capture::recording_takes({size.width, size.height}, kind.exact);
}

}  // namespace quor::host
