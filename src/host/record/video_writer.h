#pragma once
// Recording to a video or an animated picture through the ffmpeg program: the pictures, at the
// file's size, piped to it at the exact VGA rate (see video_format.h for the kinds).

#include <sys/types.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/replacing_file.h"
#include "host/record/picture_sink.h"
#include "host/record/picture_timing.h"
#include "host/record/video_format.h"
#include "host/record/video_scaler.h"

namespace quor::host {

struct VideoSize {
  int width = 0;
  int height = 0;
};

class VideoWriter final : public PictureSink {
 public:
  // Starts ffmpeg; throws std::runtime_error, before any picture is made, when ffmpeg is not
  // on PATH or the file cannot be written.
  VideoWriter(std::filesystem::path file, VideoFormat format, VideoSize size, PictureTiming timing);
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;
  // Without finish(): stops ffmpeg and removes its unfinished file.
  ~VideoWriter() override;

  void write(const pc::Refresh& picture, long number) override;
  void finish(const Encoded& encoded) override;
  std::uintmax_t size() const override { return size_; }

 private:
  // Waits for ffmpeg and throws, with its last complaint, unless it ended well.
  void wait_for_ffmpeg();
  // The same once waitpid has answered.
  void wait_for_ffmpeg(pid_t waited, int status);
  // The pictures ffmpeg has encoded so far, as it last said.
  std::int64_t pictures_encoded();

  files::ReplacingFile file_;
  pid_t ffmpeg_ = -1;
  int pipe_ = -1;
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> ffmpeg_errors_;    // shown only when ffmpeg fails
  std::unique_ptr<std::FILE, FileCloser> ffmpeg_progress_;  // its key=value progress reports
  off_t progress_read_ = 0;
  std::string progress_line_;  // a report's line not yet complete
  std::int64_t encoded_ = 0;
  VideoScaler scaler_;
  std::int64_t pictures_ = 0;
  std::uintmax_t size_ = 0;
  void (*previous_sigpipe_)(int) = SIG_ERR;
};

// The program's path in the folders of PATH, if it is there.
std::optional<std::filesystem::path> find_program(const std::string& name);

}  // namespace quor::host
