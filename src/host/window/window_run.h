#pragma once
// The demo in a window, on the wall clock.

#include <span>

#include "core/types.h"

#include "host/options.h"

namespace quor::host {

// Plays the demo on the resource file's bytes in a window; returns the exit code. Throws
// std::runtime_error when there is no display or the window cannot be drawn.
int play_in_window(const Options& options, std::span<const Byte> resource_file);

}  // namespace quor::host
