/*
 * Notes the last stop signal in a flag that the program polls through caught(), and puts the
 * former handlers back on destruction.
 */
#include "host/stop_signals.h"

namespace quor::host {

namespace {

volatile std::sig_atomic_t caught_signal = 0;

// Only stores the number, since little else is allowed inside a signal handler.
extern "C" void note_signal(int signal) {
  caught_signal = signal;
}

}  // namespace

StopSignals::StopSignals() {
  caught_signal = 0;
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous_interrupt_);
  sigaction(SIGTERM, &action, &previous_terminate_);
  sigaction(SIGHUP, &action, &previous_hang_up_);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &previous_interrupt_, nullptr);
  sigaction(SIGTERM, &previous_terminate_, nullptr);
  sigaction(SIGHUP, &previous_hang_up_, nullptr);
}

int StopSignals::caught() {
  return caught_signal;
}

}  // namespace quor::host
