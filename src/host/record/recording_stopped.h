#pragma once
// What ends a recording that a signal stopped: thrown out of the demo and the sink, so that
// every temporary file goes on the way out and nothing is written.

#include "host/stop_signals.h"

namespace quor::host {

struct RecordingStopped {
  int signal;
};

// Throws RecordingStopped when a stop signal has arrived.
inline void stop_if_signalled() {
  if (const int signal = StopSignals::caught()) throw RecordingStopped{signal};
}

}  // namespace quor::host
