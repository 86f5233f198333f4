#pragma once
// A recording: the demo on the virtual clock, its pictures into a sink.

#include <span>

#include "core/types.h"
#include "host/options.h"

namespace quor::host {

// Plays the demo on the resource file's bytes and writes its pictures; returns the exit code:
// 2 for a --from past the last frame, 128 + the signal when SIGINT, SIGTERM or SIGHUP stopped
// it (then nothing is written). Throws std::runtime_error when the pictures cannot be written.
int record(const Options& options, std::span<const Byte> resource_file);

}  // namespace quor::host
