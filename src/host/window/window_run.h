#pragma once
// The demo in a window, on the wall clock.

#include <string>

#include "host/options.h"

namespace quor::host {

// Plays the demo in a window; returns the exit code. Throws std::runtime_error when there is
// no display or the window cannot be drawn.
int play_in_window(const Options& options);

}  // namespace quor::host
