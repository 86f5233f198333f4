#pragma once
// The demo playing a resource file in a process of its own, on the wall clock, its refreshes
// coming down a pipe: every run starts as fresh as a run of quor does, and a new run replaces
// the old one without touching the window that shows them.

#include <sys/types.h>

#include <optional>
#include <vector>

#include "core/types.h"
#include "machine/refresh.h"

namespace quor::inf {

class DemoProcess {
 public:
  explicit DemoProcess(std::vector<Byte> resource_file);
  // Ends the demo's process and waits for it.
  ~DemoProcess();
  DemoProcess(const DemoProcess&) = delete;
  DemoProcess& operator=(const DemoProcess&) = delete;

  // Readable when a refresh is on its way.
  int descriptor() const { return pipe_; }
  // The next refresh, whole; nothing once the demo's process has gone.
  std::optional<pc::Refresh> next();

 private:
  pid_t process_ = -1;
  int pipe_ = -1;
};

}  // namespace quor::inf
