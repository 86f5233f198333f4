// quor: the demo, in a window or recorded to files.

#include <cstdio>
#include <exception>

#include "host/options.h"
#include "host/record/record_run.h"
#include "host/window/window_run.h"
#include "resources/resource_check.h"

int main(int argc, char** argv) {
  const quor::host::Options options = quor::host::parse_command_line(argc, argv);
  const std::string resource_file = "Quor.inf";
  if (const auto fault = quor::resource_file_fault(resource_file)) {
    std::fprintf(stderr, "%s: %s\n", resource_file.c_str(), fault->c_str());
    return 1;
  }
  try {
    if (options.record) return quor::host::record(options, resource_file);
    return quor::host::play_in_window(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quor: %s\n", e.what());
    return 1;
  }
}
