/*
 * Plays a resource file in a forked child and carries its refreshes to the parent as raw bytes
 * through a pipe. The constructor makes the pipe before the fork so that both sides hold it, and
 * each side then closes the end it does not use. The child never returns from play; the parent
 * collects whole pictures with next, and the destructor ends the child.
 */
#include "demo_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "machine/machine.h"
#include "session/demo_session.h"

namespace quor::inf {

namespace {

// Refreshes cross the pipe as plain bytes, which only a trivially copyable type survives.
static_assert(std::is_trivially_copyable_v<pc::Refresh>);

// The child's front end: every refresh down the pipe; the window is the parent's.
class PipeFrontEnd final : public pc::FrontEnd {
 public:
  explicit PipeFrontEnd(int pipe) : pipe_(pipe) {}
  void mode_set(pc::VideoMode) override {}
  void refresh(const pc::Refresh& picture) override {
    const auto* bytes = reinterpret_cast<const char*>(&picture);
    // A pipe may take only part of a picture at once, so the rest is written until all of it is
    // through.
    for (std::size_t done = 0; done < sizeof picture;) {
      const ssize_t n = write(pipe_, bytes + done, sizeof picture - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) _exit(0);  // the preview has let this run go
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  int pipe_;
};

[[noreturn]] void play(const std::vector<Byte>& resource_file, int pipe) {
  // The preview's own handlers are not this process's: Ctrl+C ends it as any program.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGPIPE, SIG_DFL);
  session::DemoSession session(pc::make_wall_time());
  PipeFrontEnd front_end(pipe);
  session.attach(&front_end);
  session.run(resource_file);
  // Leaves without the exit handlers and stream flushes inherited from the parent, which would
  // otherwise run here as well.
  _exit(0);
}

}  // namespace

DemoProcess::DemoProcess(std::vector<Byte> resource_file) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error(std::string("no pipe: ") + std::strerror(errno));
  process_ = fork();
  if (process_ < 0) {
    close(ends[0]);
    close(ends[1]);
    throw std::runtime_error(std::string("cannot start the demo: ") + std::strerror(errno));
  }
  if (process_ == 0) {
    close(ends[0]);
    play(resource_file, ends[1]);
  }
  // While the parent held this end open, next would wait forever after the child's death instead
  // of seeing the end of the pipe.
  close(ends[1]);
  pipe_ = ends[0];
}

DemoProcess::~DemoProcess() {
  // SIGKILL cannot be caught or ignored, so the wait below comes to an end; that wait also keeps
  // the child from staying a zombie.
  kill(process_, SIGKILL);
  close(pipe_);
  while (waitpid(process_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

std::optional<pc::Refresh> DemoProcess::next() {
  pc::Refresh picture;
  auto* bytes = reinterpret_cast<char*>(&picture);
  for (std::size_t done = 0; done < sizeof picture;) {
    const ssize_t n = read(pipe_, bytes + done, sizeof picture - done);
    if (n < 0 && errno == EINTR) continue;
    // The end of the pipe in the middle of a picture drops the part already read.
    if (n <= 0) return std::nullopt;
    done += static_cast<std::size_t>(n);
  }
  return picture;
}

}  // namespace quor::inf
