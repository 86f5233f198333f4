/*
 * Starts a program with its standard input on a pipe, and its standard error and key=value reports
 * going to two temporary files, so that it never blocks on quor reading them. write() feeds the
 * pipe, close_input() marks the end, and ended() or wait() collects the exit. An exit collected
 * outside the destructor goes through check(), which throws with the last line of the errors file
 * unless the program ended well.
 */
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

// The complaints' end that the message is taken from: more than one long line's worth.
constexpr std::size_t complaint_tail = 4096;

std::string complaint_in(std::FILE* f) {
  const int fd = fileno(f);
  const off_t size = lseek(fd, 0, SEEK_END);
  if (size <= 0) return {};
  // Of 5000 bytes the last 4096 are read, from offset 904; a start above 0 tells last_complaint
  // that the first line may be cut.
  const off_t from = size > off_t{complaint_tail} ? size - off_t{complaint_tail} : 0;
  std::string tail(static_cast<std::size_t>(size - from), '\0');
  const ssize_t n = pread(fd, tail.data(), tail.size(), from);
  tail.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return last_complaint(tail, from > 0);
}

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string last_complaint(std::string_view text, bool cut, std::size_t most) {
  std::size_t end = text.size();
  while (end > 0 && blank(text[end - 1])) --end;
  if (end == 0) return {};
  const std::size_t line_break = text.find_last_of("\n\r", end - 1);
  std::size_t begin = line_break == std::string_view::npos ? 0 : line_break + 1;
  // A line that began before the text did is shown cut.
  bool shortened = cut && line_break == std::string_view::npos;
  while (blank(text[begin])) ++begin;
  constexpr std::string_view ellipsis = "...";
  if (end - begin > most) {
    // With most at 160, the last 157 bytes are kept and the dots make up the rest.
    begin = end - (most - ellipsis.size());
    shortened = true;
  }
  // Never from the middle of a character.
  while (shortened && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) ++begin;
  return (shortened ? std::string(ellipsis) : std::string()) +
         std::string(text.substr(begin, end - begin));
}

FfmpegProcess::FfmpegProcess(const std::filesystem::path& program, std::vector<std::string> args,
                             std::filesystem::path file)
    : file_(std::move(file)), name_(args.empty() ? program.filename().string() : args[0]) {
  const std::string name = file_.string();
  errors_.reset(std::tmpfile());
  reports_.reset(std::tmpfile());
  int ends[2];
  // Close-on-exec keeps the write end out of this and later children, where a copy would keep
  // ffmpeg from seeing the end of its input.
  if (!errors_ || !reports_ || pipe2(ends, O_CLOEXEC) != 0) {
    throw std::runtime_error(name + ": " + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fileno(errors_.get()), STDERR_FILENO);
  // Last of the three, as the pipe or the errors file may itself have number 3, which this
  // overwrites in the child.
  posix_spawn_file_actions_adddup2(&actions, fileno(reports_.get()), report_descriptor);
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
  // The child has its own copy; with this one open, writes to a dead ffmpeg would fill the pipe
  // and block instead of failing.
  close(ends[0]);
  if (spawned != 0) {
    // The destructor does not run when the constructor throws, so the write end is closed here.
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
      // Saved before the calls below can change errno. Closing the input first lets a program
      // still reading see the end and exit, or the wait could last forever. check() throws unless
      // it exited with 0; only then is the write's own error reported.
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

// Polls every 20 ms, so that a stop signal is noticed soon. A program that reads its input needs
// close_input() first, or it may never end.
void FfmpegProcess::wait() {
  while (!ended()) {
    stop_if_signalled();
    const timespec pause{0, 20'000'000};
    nanosleep(&pause, nullptr);
  }
}

std::optional<std::int64_t> FfmpegProcess::reported(std::string_view key) {
  char buffer[4096];
  ssize_t n;
  // pread leaves alone the file offset, which the program shares and writes at; reports_read_
  // keeps the reader's place.
  while ((n = pread(fileno(reports_.get()), buffer, sizeof buffer, reports_read_)) > 0) {
    reports_read_ += n;
    report_line_.append(buffer, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = report_line_.find('\n')) != std::string::npos) {
      const std::size_t equals = report_line_.find('=');
      // A line without = is dropped: equals is then npos or lies in a later line. "frame=12"
      // stores 12 under frame, replacing an earlier value.
      if (equals < end) {
        values_[report_line_.substr(0, equals)] = report_line_.substr(equals + 1, end - equals - 1);
      }
      report_line_.erase(0, end + 1);
    }
  }
  const auto value = values_.find(key);
  if (value == values_.end()) return std::nullopt;
  char* end = nullptr;
  const long long number = std::strtoll(value->second.c_str(), &end, 10);
  if (value->second.empty() || *end != '\0') return std::nullopt;
  return number;
}

void FfmpegProcess::check(pid_t waited, int status) {
  // Cleared before anything can throw: the system may give a collected pid to another process,
  // which kill() or the destructor would then hit.
  pid_ = -1;
  if (waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  // A stop signal to the whole group reaches ffmpeg too: then the stop is what happened.
  stop_if_signalled();
  std::string how =
      waited < 0            ? std::string("was lost")
      : WIFEXITED(status)   ? "failed with exit code " + std::to_string(WEXITSTATUS(status))
      : WIFSIGNALED(status) ? std::string("was killed by signal ") + strsignal(WTERMSIG(status))
                            : std::string("stopped");
  const std::string complaint = complaint_in(errors_.get());
  if (!complaint.empty()) how += " (" + complaint + ")";
  throw Failure(
      file_.string() + ": " + name_ + " " + how + "; the video is incomplete and was not kept",
      complaint);
}

}  // namespace quor::host
