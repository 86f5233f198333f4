/*
 * Answers from the format's row in the table of kinds, where having arguments for joining is what
 * makes a format chunked.
 */
#include "host/record/video_format.h"

#include "host/record/recording_kind.h"

namespace quor::host {

bool is_chunked(VideoFormat format) {
  return !ffmpeg_sink(format).joined.empty();
}

std::vector<std::string> encoder_arguments(VideoFormat format) {
  return ffmpeg_sink(format).encoder;
}

std::vector<std::string> joined_container_arguments(VideoFormat format) {
  return ffmpeg_sink(format).joined;
}

}  // namespace quor::host
