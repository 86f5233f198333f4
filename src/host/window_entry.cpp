// The entry point of the window's shared object (see window_loader.h).

#include <type_traits>

#include "host/window/window_run.h"
#include "host/window_loader.h"

extern "C" int quor_play_in_window(const quor::host::Options& options,
                                   std::span<const quor::Byte> resource_file) {
  return quor::host::play_in_window(options, resource_file);
}

static_assert(std::is_same_v<decltype(&quor_play_in_window), quor::host::PlayInWindow>,
              "the loader calls the entry point through this type");
