#pragma once
// One run of the ffmpeg program (or of ffprobe): its arguments, a pipe to its standard input,
// its complaints kept for the one line quor shows when it fails, and the key=value reports it
// writes on a descriptor of their own (ffmpeg's count of pictures encoded, ffprobe's findings).

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quor::host {

class FfmpegProcess {
 public:
  // The descriptor on which the program is to write its key=value reports.
  static constexpr int report_descriptor = 3;

  // A run that did not end well: the whole message, and the program's own last complaint.
  class Failure : public std::runtime_error {
   public:
    Failure(const std::string& message, std::string complaint)
        : std::runtime_error(message), complaint_(std::move(complaint)) {}
    const std::string& complaint() const { return complaint_; }

   private:
    std::string complaint_;
  };

  // Starts `program` with `args` (args[0] is the name it sees and messages use); throws
  // std::runtime_error naming `file`, the recording it works for.
  FfmpegProcess(const std::filesystem::path& program, std::vector<std::string> args,
                std::filesystem::path file);
  FfmpegProcess(const FfmpegProcess&) = delete;
  FfmpegProcess& operator=(const FfmpegProcess&) = delete;
  // Kills it unless it has been waited for: its file is thrown away.
  ~FfmpegProcess();

  // Sends the bytes; throws, with its last complaint, when it has died.
  void write(const void* bytes, std::size_t size);
  // Kills it, without waiting: a write blocked on it then fails.
  void kill();
  // Closes its standard input: the end of its pictures.
  void close_input();
  // Whether it has ended, without waiting; throws Failure unless it ended well.
  bool ended();
  // Waits for it, stopping for a signal; throws Failure unless it ended well.
  void wait();
  // The last value it reported for `key` so far, if a whole number.
  std::optional<std::int64_t> reported(std::string_view key);
  // The pictures ffmpeg has encoded so far, as it last said.
  std::int64_t pictures_encoded() { return reported("frame").value_or(0); }

 private:
  void check(pid_t waited, int status);

  std::filesystem::path file_;
  std::string name_;
  pid_t pid_ = -1;
  int pipe_ = -1;
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> errors_;   // shown only when it fails
  std::unique_ptr<std::FILE, FileCloser> reports_;  // its key=value lines
  off_t reports_read_ = 0;
  std::string report_line_;  // a line not yet complete
  std::map<std::string, std::string, std::less<>> values_;
};

// What a message shows of a program's complaints, given their last bytes (`cut` when what came
// before them is not there): the last line with more than blanks in it, a line ending at \n or
// \r, and of a long line its end alone, "..." where it was cut, within `most` bytes.
std::string last_complaint(std::string_view text, bool cut, std::size_t most = 160);

}  // namespace quor::host
