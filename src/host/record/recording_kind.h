#pragma once
// What --record PATH makes, told by the path's extension (in any case).

#include <filesystem>
#include <optional>

#include "host/record/video_writer.h"

namespace quor::host {

enum class RecordingKind { png_folder, gif, video };

RecordingKind recording_kind(const std::filesystem::path& path);
// The video format of a .mp4, .webm or .mkv path.
std::optional<VideoFormat> video_format(const std::filesystem::path& path);

}  // namespace quor::host
