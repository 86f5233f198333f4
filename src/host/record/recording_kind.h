#pragma once
// What --record PATH makes, told by the path's extension (in any case): a folder of PNG pictures
// for a path without one (or ending in /), a GIF, or one of the kinds ffmpeg makes.

#include <filesystem>
#include <optional>

#include "host/record/video_format.h"

namespace quor::host {

enum class RecordingKind { png_folder, gif, video };

// Nothing for an extension Quor does not record, rather than a folder of that name.
std::optional<RecordingKind> recording_kind(const std::filesystem::path& path);

// The kinds, for messages: "a folder (a path without extension), .gif, ...".
extern const char* const recording_kinds;

// Whether the kind keeps every pixel exactly, so that it takes only whole enlargements of
// 320x200; lossy videos take any size. path: one whose kind is known.
bool keeps_pixels_exact(const std::filesystem::path& path);

}  // namespace quor::host
