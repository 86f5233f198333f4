#pragma once
// The window lives in a shared object of its own, loaded only when a window is to open, so that
// a recording never pays the dynamic loader for SDL and the libraries it depends on.

#include <span>

#include "core/types.h"
#include "host/options.h"

namespace quor::host {

// The shared object and the function it exports.
constexpr const char* window_object = "quor-window.so";
constexpr const char* window_entry = "quor_play_in_window";
using PlayInWindow = int (*)(const Options& options, std::span<const Byte> resource_file);

// Loads the window's shared object, found beside the running program (the build tree) or in the
// installed library folder relative to it, and plays the demo in it (play_in_window). Throws
// std::runtime_error when the object cannot be loaded.
int play_in_loaded_window(const Options& options, std::span<const Byte> resource_file);

}  // namespace quor::host
