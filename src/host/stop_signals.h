#pragma once
// SIGINT and SIGTERM, caught while the demo plays so that it can end cleanly on its own
// thread: the window closed, the conventional exit code 128 + signal.

#include <csignal>

namespace quor::host {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that arrived, 0 while none has.
  int caught() const;

 private:
  struct sigaction previous_interrupt_ {};
  struct sigaction previous_terminate_ {};
};

}  // namespace quor::host
