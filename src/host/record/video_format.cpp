#include "host/record/video_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace quor::host {

namespace {

struct Extension {
  std::string_view name;
  VideoFormat format;
};

constexpr std::array<Extension, 7> extensions{{{".mp4", VideoFormat::mp4},
                                               {".webm", VideoFormat::webm},
                                               {".mkv", VideoFormat::mkv},
                                               {".mov", VideoFormat::mov},
                                               {".avi", VideoFormat::avi},
                                               {".apng", VideoFormat::apng},
                                               {".webp", VideoFormat::webp}}};

// The chunks of the lossy kinds keep every picture's time at the exact rate, where Matroska
// and WebM round it to the millisecond: the joined file then rounds each time once. (NUT
// keeps the times too but not the colour tags that VP9 leaves to its container.)
const std::string chunk_container = "mp4";

// Square pixels would show the 320x200 picture at 16:10; the tag makes players show 4:3.
const std::string four_by_three = "setdar=4/3";

std::vector<std::string> lossy(std::vector<std::string> encoder) {
  std::vector<std::string> args = {
      "-vf",
      four_by_three + ",scale=out_color_matrix=bt709:out_range=tv,format=yuv420p",
      "-colorspace",
      "bt709",
      "-color_primaries",
      "bt709",
      "-color_trc",
      "bt709",
      "-color_range",
      "tv"};
  args.insert(args.end(), encoder.begin(), encoder.end());
  return args;
}

}  // namespace

std::optional<VideoFormat> video_format(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const Extension& e : extensions) {
    if (e.name == extension) return e.format;
  }
  return std::nullopt;
}

bool is_exact(VideoFormat format) {
  return format != VideoFormat::mp4 && format != VideoFormat::webm && format != VideoFormat::mkv;
}

std::vector<std::string> encoder_arguments(VideoFormat format) {
  switch (format) {
    case VideoFormat::mp4:
      return lossy({"-c:v", "libx264", "-preset", "medium", "-tune", "animation", "-crf", "18",
                    "-f", chunk_container});
    case VideoFormat::mkv:
      return lossy({"-c:v", "libx264", "-preset", "medium", "-tune", "animation", "-crf", "18",
                    "-f", chunk_container});
    case VideoFormat::webm:
      return lossy({"-c:v", "libvpx-vp9", "-crf", "30", "-b:v", "0", "-deadline", "good",
                    "-cpu-used", "4", "-row-mt", "1", "-f", chunk_container});
    case VideoFormat::mov:
      return {"-vf", four_by_three, "-c:v", "qtrle", "-pix_fmt", "rgb24", "-f", "mov"};
    case VideoFormat::avi:
      return {"-vf", four_by_three, "-c:v", "ffv1", "-pix_fmt", "bgr0", "-f", "avi"};
    case VideoFormat::apng:
      return {"-c:v", "apng", "-pix_fmt", "rgb24", "-plays", "0", "-f", "apng"};
    case VideoFormat::webp:
      return {"-c:v", "libwebp_anim", "-lossless", "1",  "-pix_fmt",
              "bgra", "-loop",        "0",         "-f", "webp"};
  }
  return {};
}

std::vector<std::string> joined_container_arguments(VideoFormat format) {
  switch (format) {
    case VideoFormat::mp4:
      return {"-movflags", "+faststart", "-f", "mp4"};
    case VideoFormat::mkv:
      return {"-f", "matroska"};
    case VideoFormat::webm:
      return {"-f", "webm"};
    default:
      return {};
  }
}

}  // namespace quor::host
