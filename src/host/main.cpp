// quor: the demo, in a window or recorded to files.

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "host/options.h"
#include "host/record/record_run.h"
#include "host/window_loader.h"
#include "resources/file_bytes.h"
#include "resources/printable_text.h"
#include "resources/resource_check.h"

namespace {

// Where quor looked, and the two ways to a file it can play.
std::string missing_file_hint(const std::string& path) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
  return " in " + folder.string() + " (make run builds the default demo; quor FILE plays another)";
}

}  // namespace

int main(int argc, char** argv) {
  // A file grown past the size limit is a failed write, reported as any other, not a death.
  std::signal(SIGXFSZ, SIG_IGN);
  const quor::host::Options options = quor::host::parse_command_line(argc, argv);
  const std::string& resource_file = options.resource_file;
  std::vector<quor::Byte> bytes;
  if (auto fault = quor::read_resource_file(resource_file, bytes)) {
    if (*fault == quor::no_such_file) *fault += missing_file_hint(resource_file);
    std::fprintf(stderr, "%s\n", quor::printable(resource_file + ": " + *fault).c_str());
    return 1;
  }
  try {
    if (options.record) return quor::host::record(options, bytes);
    return quor::host::play_in_loaded_window(options, bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quor: %s\n", quor::printable(e.what()).c_str());
    return 1;
  }
}
