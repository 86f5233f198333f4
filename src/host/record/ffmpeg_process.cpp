#include "host/record/ffmpeg_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "host/record/recording_stopped.h"

extern char** environ;

namespace quor::host {

namespace {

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

FfmpegProcess::FfmpegProcess(const std::filesystem::path& program, std::vector<std::string> args,
                             std::filesystem::path file)
    : file_(std::move(file)) {
  const std::string name = file_.string();
  errors_.reset(std::tmpfile());
  progress_.reset(std::tmpfile());
  int ends[2];
  if (!errors_ || !progress_ || pipe2(ends, O_CLOEXEC) != 0) {
    throw std::runtime_error(name + ": " + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fileno(errors_.get()), STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fileno(progress_.get()), progress_descriptor);
  // ffmpeg gets the default SIGPIPE even though quor ignores it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t default_signals;
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned =
      posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(ends[0]);
  if (spawned != 0) {
    close(ends[1]);
    pid_ = -1;
    throw std::runtime_error(name + ": cannot start " + program.string() + ": " +
                             std::strerror(spawned));
  }
  pipe_ = ends[1];
}

FfmpegProcess::~FfmpegProcess() {
  if (pipe_ >= 0) close(pipe_);
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

void FfmpegProcess::write(const void* bytes, std::size_t size) {
  const auto* from = static_cast<const unsigned char*>(bytes);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(pipe_, from + done, size - done);
    if (n < 0 && errno == EINTR) {
      stop_if_signalled();
      continue;
    }
    if (n < 0) {
      const int error = errno;
      close_input();
      int status = 0;
      pid_t waited;
      while ((waited = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
      }
      check(waited, status);
      throw std::runtime_error(file_.string() + ": " + std::strerror(error));
    }
    done += static_cast<std::size_t>(n);
  }
}

void FfmpegProcess::kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

void FfmpegProcess::close_input() {
  if (pipe_ >= 0) close(pipe_);
  pipe_ = -1;
}

bool FfmpegProcess::ended() {
  if (pid_ <= 0) return true;
  int status = 0;
  const pid_t waited = waitpid(pid_, &status, WNOHANG);
  if (waited == 0) return false;
  check(waited, status);
  return true;
}

void FfmpegProcess::wait() {
  while (!ended()) {
    stop_if_signalled();
    const timespec pause{0, 20'000'000};
    nanosleep(&pause, nullptr);
  }
}

std::int64_t FfmpegProcess::pictures_encoded() {
  char buffer[4096];
  ssize_t n;
  while ((n = pread(fileno(progress_.get()), buffer, sizeof buffer, progress_read_)) > 0) {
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

void FfmpegProcess::check(pid_t waited, int status) {
  pid_ = -1;
  if (waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  // A stop signal to the whole group reaches ffmpeg too: then the stop is what happened.
  stop_if_signalled();
  std::string how =
      waited < 0            ? std::string("was lost")
      : WIFEXITED(status)   ? "failed with exit code " + std::to_string(WEXITSTATUS(status))
      : WIFSIGNALED(status) ? std::string("was killed by signal ") + strsignal(WTERMSIG(status))
                            : std::string("stopped");
  const std::string complaint = last_line(errors_.get());
  if (!complaint.empty()) how += " (" + complaint + ")";
  throw std::runtime_error(file_.string() + ": ffmpeg " + how +
                           "; the video is incomplete and was not kept");
}

}  // namespace quor::host
