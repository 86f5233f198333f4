#pragma once
// The kinds of file that ffmpeg makes of a recording, and how. H.264 (.mp4, .mkv) and VP9
// (.webm) are lossy and take any size, the picture enlarged as the window enlarges it. The
// others hold the exact colours of every pixel and take whole enlargements only: QuickTime
// Animation (.mov), FFV1 (.avi), animated PNG (.apng) and lossless animated WebP (.webp).
// Every video kind carries a display aspect of 4:3, as the monitor showed the picture; the two
// animated pictures have no such tag and loop forever, as the GIF does.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quor::host {

enum class VideoFormat { mp4, webm, mkv, mov, avi, apng, webp };

// The format of the path's extension (in any case), if it is one of these.
std::optional<VideoFormat> video_format(const std::filesystem::path& path);

// Whether the file keeps every pixel's colour exactly.
bool is_exact(VideoFormat format);

// Whether the pictures are encoded in chunks of a fixed number of pictures, each on its own and
// in parallel, and the chunks joined without encoding again. The exact kinds are made in one
// piece: fast enough as they are, and their animated pictures cannot be joined by copying.
inline bool is_chunked(VideoFormat format) {
  return !is_exact(format);
}

// ffmpeg's filters, encoder and container for 32-bit BGRA pictures already at the file's size:
// the whole file for the exact kinds, one chunk for the others.
std::vector<std::string> encoder_arguments(VideoFormat format);

// The container of the file that the chunks are joined in.
std::vector<std::string> joined_container_arguments(VideoFormat format);

}  // namespace quor::host
