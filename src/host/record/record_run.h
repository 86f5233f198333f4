#pragma once
// A recording: the demo on the virtual clock, its pictures into a sink.

#include "host/options.h"

namespace quor::host {

// Plays the demo and writes its pictures; returns the exit code: 2 for a --from past the last
// frame, 128 + the signal when SIGINT, SIGTERM or SIGHUP stopped it (then nothing is written).
// Throws std::runtime_error when the pictures cannot be written.
int record(const Options& options, const std::string& resource_file);

}  // namespace quor::host
