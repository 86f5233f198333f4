#include "host/record/recording_kind.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quor::host {

const char* const recording_kinds =
    "a folder of PNG pictures (a path without extension), .gif, .apng, .webp (animated "
    "pictures), .mp4, .webm, .mkv (videos), .mov, .avi (lossless videos)";

std::optional<RecordingKind> recording_kind(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension.empty()) return RecordingKind::png_folder;
  if (extension == ".gif") return RecordingKind::gif;
  if (video_format(path)) return RecordingKind::video;
  return std::nullopt;
}

bool keeps_pixels_exact(const std::filesystem::path& path) {
  const std::optional<VideoFormat> format = video_format(path);
  return !format || is_exact(*format);
}

}  // namespace quor::host
