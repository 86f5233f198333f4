#include "host/record/recording_kind.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quor::host {

namespace {

std::string lower_extension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

std::optional<VideoFormat> video_format(const std::filesystem::path& path) {
  const std::string extension = lower_extension(path);
  if (extension == ".mp4") return VideoFormat::mp4;
  if (extension == ".webm") return VideoFormat::webm;
  if (extension == ".mkv") return VideoFormat::mkv;
  return std::nullopt;
}

RecordingKind recording_kind(const std::filesystem::path& path) {
  if (lower_extension(path) == ".gif") return RecordingKind::gif;
  if (video_format(path)) return RecordingKind::video;
  return RecordingKind::png_folder;
}

}  // namespace quor::host
