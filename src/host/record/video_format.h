#pragma once
// The kinds of file that ffmpeg makes of a recording, and how (their rows in recording_kind.cpp's
// table). H.264 (.mp4, .mkv) and VP9 (.webm) are lossy and take any size, the picture enlarged as
// the window enlarges it. The others hold the exact colours of every pixel and take whole
// enlargements only: QuickTime Animation (.mov) and FFV1 (.avi). Every kind carries a display
// aspect of 4:3, as the monitor showed the picture.

#include <string>
#include <vector>

namespace quor::host {

enum class VideoFormat { mp4, webm, mkv, mov, avi };

// Whether the pictures are encoded in chunks of a fixed number of pictures, each on its own and
// in parallel, and the chunks joined without encoding again.
bool is_chunked(VideoFormat format);

// ffmpeg's filters, encoder and container for 32-bit BGRA pictures already at the file's size:
// the whole file, or one chunk of a chunked kind.
std::vector<std::string> encoder_arguments(VideoFormat format);

// The container of the file that the chunks are joined in.
std::vector<std::string> joined_container_arguments(VideoFormat format);

}  // namespace quor::host
