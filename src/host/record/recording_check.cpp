/*
 * Decides whether a file made by ffmpeg may be kept: an empty or missing one is refused at once,
 * then ffprobe counts the video's packets, which must equal the pictures sent. Refusals name the
 * target, the path the user knows, and not the file examined.
 */
#include "host/record/recording_check.h"

#include <stdexcept>
#include <string>

#include "host/record/ffmpeg_process.h"

namespace quor::host {

namespace {

[[noreturn]] void refuse(const std::filesystem::path& target, const std::string& what) {
  throw std::runtime_error(target.string() + ": ffmpeg ended well, but " + what +
                           "; it was not kept");
}

// The count works because each picture is one packet. The "file:" prefix and absolute path keep
// ffprobe from taking a colon in the name for a protocol.
void count_pictures(const std::filesystem::path& made, std::int64_t pictures,
                    const std::filesystem::path& ffprobe, const std::filesystem::path& target) {
  // Reading the packets alone, not decoding them: the file's whole length at little cost.
  FfmpegProcess probe(
      ffprobe,
      {"ffprobe", "-hide_banner", "-v", "error", "-count_packets", "-select_streams", "v:0",
       "-show_entries", "stream=nb_read_packets", "-of", "default=noprint_wrappers=1", "-o",
       "pipe:" + std::to_string(FfmpegProcess::report_descriptor),
       "file:" + std::filesystem::absolute(made).string()},
      target);
  // ffprobe reads the file by its path, so nothing is sent to its input.
  probe.close_input();
  try {
    probe.wait();
  } catch (const FfmpegProcess::Failure& failure) {
    refuse(target, "ffprobe finds no whole video in what it wrote (" + failure.complaint() + ")");
  }
  // A missing count becomes 0 and so fails the comparison whenever pictures were sent.
  const std::int64_t found = probe.reported("nb_read_packets").value_or(0);
  if (found != pictures) {
    refuse(target, "the video holds " + std::to_string(found) + " of its " +
                       std::to_string(pictures) + " pictures");
  }
}

}  // namespace

void check_recording(const std::filesystem::path& made, std::int64_t pictures,
                     const std::filesystem::path& ffprobe, const std::filesystem::path& target) {
  std::error_code error;
  // For a missing file file_size() returns the largest value, not 0, so the error needs its own
  // test, made after the call that sets it.
  if (std::filesystem::file_size(made, error) == 0 || error) refuse(target, "it wrote nothing");
  count_pictures(made, pictures, ffprobe, target);
}

}  // namespace quor::host
