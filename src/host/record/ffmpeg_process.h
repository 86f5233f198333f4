#pragma once
// One run of the ffmpeg program: its arguments, a pipe to its standard input, its complaints
// kept for the one line quor shows when it fails, and its count of pictures encoded.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quor::host {

class FfmpegProcess {
 public:
  // The descriptor on which ffmpeg is to write its -progress reports.
  static constexpr int progress_descriptor = 3;

  // Starts `program` with `args` (args[0] is the name it sees); throws std::runtime_error
  // naming `file`, the recording it works for.
  FfmpegProcess(const std::filesystem::path& program, std::vector<std::string> args,
                std::filesystem::path file);
  FfmpegProcess(const FfmpegProcess&) = delete;
  FfmpegProcess& operator=(const FfmpegProcess&) = delete;
  // Kills it unless it has been waited for: its file is thrown away.
  ~FfmpegProcess();

  // Sends the bytes; throws, with ffmpeg's last complaint, when it has died.
  void write(const void* bytes, std::size_t size);
  // Kills it, without waiting: a write blocked on it then fails.
  void kill();
  // Closes its standard input: the end of its pictures.
  void close_input();
  // Whether it has ended, without waiting; throws unless it ended well.
  bool ended();
  // Waits for it, stopping for a signal; throws unless it ended well.
  void wait();
  // The pictures it has encoded so far, as it last said.
  std::int64_t pictures_encoded();

 private:
  void check(pid_t waited, int status);

  std::filesystem::path file_;
  pid_t pid_ = -1;
  int pipe_ = -1;
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> errors_;    // shown only when ffmpeg fails
  std::unique_ptr<std::FILE, FileCloser> progress_;  // its key=value progress reports
  off_t progress_read_ = 0;
  std::string progress_line_;  // a report's line not yet complete
  std::int64_t encoded_ = 0;
};

}  // namespace quor::host
