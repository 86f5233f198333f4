#pragma once
// SIGINT, SIGTERM and SIGHUP, caught while the demo plays so that it can end cleanly on its own
// thread: the window closed or the recording's temporary files removed, the conventional exit
// code 128 + signal. Caught without restarting system calls, so that a wait for another
// program or a pipe ends at once and the caller can look.

#include <csignal>

namespace quor::host {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that arrived while a StopSignals was in place, 0 while none has.
  static int caught();

 private:
  struct sigaction previous_interrupt_ {};
  struct sigaction previous_terminate_ {};
  struct sigaction previous_hang_up_ {};
};

}  // namespace quor::host
