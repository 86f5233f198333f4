#include "host/record/video_writer.h"

#include "host/record/recording_stopped.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

extern char** environ;

namespace quor::host {

namespace {

constexpr int progress_descriptor = 3;

std::vector<std::string> ffmpeg_arguments(const std::filesystem::path& output, VideoFormat format,
                                          VideoSize size, PictureTiming timing) {
  std::vector<std::string> args = {
      "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error",
      // A file it could not write in full is a failure, not exit code 0.
      "-xerror",
      // Its count of pictures encoded, on descriptor 3, for the progress line.
      "-progress", "pipe:" + std::to_string(progress_descriptor), "-stats_period", "0.2",
      // The input: pictures already at the video's size on standard input at the exact rate.
      "-f", "rawvideo", "-pixel_format", VideoScaler::pixel_format, "-video_size",
      std::to_string(size.width) + "x" + std::to_string(size.height), "-framerate", timing.rate(),
      "-i", "pipe:0"};
  const std::vector<std::string> encoder = encoder_arguments(format);
  args.insert(args.end(), encoder.begin(), encoder.end());
  // A file name, never read as an option or another of ffmpeg's protocols.
  args.insert(args.end(), {"-y", "file:" + std::filesystem::absolute(output).string()});
  return args;
}

std::string last_line(std::FILE* f) {
  std::string text, line;
  std::rewind(f);
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, f)) {
    line += buffer;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      if (!line.empty()) text = line;
      line.clear();
    }
  }
  return line.empty() ? text : line;
}

}  // namespace

std::optional<std::filesystem::path> find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  std::size_t begin = 0;
  while (begin <= folders.size()) {
    std::size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(begin, end - begin);
    const std::filesystem::path candidate =
        std::filesystem::path(folder.empty() ? "." : folder) / name;
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    begin = end + 1;
  }
  return std::nullopt;
}

VideoWriter::VideoWriter(std::filesystem::path file, VideoFormat format, VideoSize size,
                         PictureTiming timing)
    : file_(std::move(file)), scaler_({size.width, size.height}) {
  const std::string name = file_.target().string();
  const std::optional<std::filesystem::path> ffmpeg = find_program("ffmpeg");
  if (!ffmpeg) {
    throw std::runtime_error(name +
                             ": a video is made by the ffmpeg program, which is not on PATH "
                             "(Debian package ffmpeg)");
  }
  // The temporary file, made (so that an unwritable path fails before the demo runs), is
  // ffmpeg's to fill.
  file_.close();

  ffmpeg_errors_.reset(std::tmpfile());
  ffmpeg_progress_.reset(std::tmpfile());
  int ends[2];
  if (!ffmpeg_errors_ || !ffmpeg_progress_ || pipe2(ends, O_CLOEXEC) != 0) {
    throw std::runtime_error(name + ": " + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fileno(ffmpeg_errors_.get()), STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fileno(ffmpeg_progress_.get()), progress_descriptor);
  // ffmpeg gets the default SIGPIPE even though quor ignores it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t default_signals;
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> args = ffmpeg_arguments(file_.temporary(), format, size, timing);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned =
      posix_spawn(&ffmpeg_, ffmpeg->c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(ends[0]);
  if (spawned != 0) {
    close(ends[1]);
    ffmpeg_ = -1;
    throw std::runtime_error(name + ": cannot start " + ffmpeg->string() + ": " +
                             std::strerror(spawned));
  }
  pipe_ = ends[1];
  // A write to an ffmpeg that has died fails with EPIPE and is reported, instead of the
  // signal ending quor without a word.
  previous_sigpipe_ = std::signal(SIGPIPE, SIG_IGN);
}

VideoWriter::~VideoWriter() {
  if (pipe_ >= 0) close(pipe_);
  if (ffmpeg_ > 0) {
    // Its file is thrown away: no need to let it finish one.
    kill(ffmpeg_, SIGKILL);
    int status = 0;
    while (waitpid(ffmpeg_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (previous_sigpipe_ != SIG_ERR) std::signal(SIGPIPE, previous_sigpipe_);
}

void VideoWriter::write(const pc::Refresh& picture, long) {
  const std::vector<std::uint32_t>& pixels = scaler_.scale(picture);
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels.data());
  const std::size_t size = pixels.size() * sizeof pixels[0];
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(pipe_, bytes + done, size - done);
    if (n < 0 && errno == EINTR) {
      stop_if_signalled();
      continue;
    }
    if (n < 0) {
      const int error = errno;
      close(pipe_);
      pipe_ = -1;
      wait_for_ffmpeg();
      throw std::runtime_error(file_.target().string() + ": " + std::strerror(error));
    }
    done += static_cast<std::size_t>(n);
  }
  ++pictures_;
}

void VideoWriter::finish(const Encoded& encoded) {
  close(pipe_);
  pipe_ = -1;
  // ffmpeg encodes what it has been sent while the demo plays; what it still holds then is
  // its own phase of the work.
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(ffmpeg_, &status, WNOHANG)) == 0) {
    if (encoded) encoded(std::min(pictures_encoded(), pictures_), pictures_);
    stop_if_signalled();
    const timespec pause{0, 50'000'000};
    nanosleep(&pause, nullptr);
  }
  wait_for_ffmpeg(waited, status);
  if (pictures_ == 0) throw std::runtime_error(file_.target().string() + ": no picture to record");
  file_.commit();
  std::error_code unknown;
  size_ = std::filesystem::file_size(file_.target(), unknown);
}

std::int64_t VideoWriter::pictures_encoded() {
  char buffer[4096];
  ssize_t n;
  while ((n = pread(fileno(ffmpeg_progress_.get()), buffer, sizeof buffer, progress_read_)) > 0) {
    progress_read_ += n;
    progress_line_.append(buffer, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = progress_line_.find('\n')) != std::string::npos) {
      if (progress_line_.starts_with("frame=")) {
        encoded_ = std::strtoll(progress_line_.c_str() + 6, nullptr, 10);
      }
      progress_line_.erase(0, end + 1);
    }
  }
  return encoded_;
}

void VideoWriter::wait_for_ffmpeg() {
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(ffmpeg_, &status, 0)) < 0 && errno == EINTR) {
  }
  wait_for_ffmpeg(waited, status);
}

void VideoWriter::wait_for_ffmpeg(pid_t waited, int status) {
  ffmpeg_ = -1;
  if (waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  std::string how =
      waited < 0            ? std::string("was lost")
      : WIFEXITED(status)   ? "failed with exit code " + std::to_string(WEXITSTATUS(status))
      : WIFSIGNALED(status) ? std::string("was killed by signal ") + strsignal(WTERMSIG(status))
                            : std::string("stopped");
  const std::string complaint = last_line(ffmpeg_errors_.get());
  if (!complaint.empty()) how += " (" + complaint + ")";
  throw std::runtime_error(file_.target().string() + ": ffmpeg " + how +
                           "; the video is incomplete and was not kept");
}

}  // namespace quor::host
