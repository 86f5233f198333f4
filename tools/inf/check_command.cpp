#include <iostream>

#include "commands.h"
#include "resource_sources.h"
#include "source_file.h"

namespace quor::inf {

int run_check(const std::string& file) {
  const CheckReport report = check_resource(read_bytes(file), file);
  for (const CheckLine& line : report.lines)
    (line.fault ? std::cerr : std::cout) << line.text << "\n";
  return report.sound ? 0 : 1;
}

}  // namespace quor::inf
