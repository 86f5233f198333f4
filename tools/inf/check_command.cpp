/*
 * Checks one resource file, printing faults to standard error and the other lines to standard
 * output; the exit code is 0 only for a sound report.
 */
#include <iostream>

#include "commands.h"
#include "resource_sources.h"
#include "resources/printable_text.h"
#include "resources/resource_check.h"
#include "source_file.h"

namespace quor::inf {

int run_check(const std::string& file) {
  const SourceBytes read = read_bytes(file, max_resource_bytes);
  // An over-long file gets this single line and skips check_resource.
  if (read.over_limit) {
    std::cerr << printable(file) << ": " << longer_than_any_playable_file() << "\n";
    return 1;
  }
  const CheckReport report = check_resource(read.bytes, file);
  for (const CheckLine& line : report.lines)
    (line.fault ? std::cerr : std::cout) << line.text << "\n";
  return report.sound ? 0 : 1;
}

}  // namespace quor::inf
