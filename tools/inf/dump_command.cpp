#include <filesystem>

#include "commands.h"
#include "input_error.h"
#include "resource_sources.h"
#include "source_file.h"

namespace quor::inf {

int run_dump(const std::string& file, const std::string& folder) {
  const DumpedSources dumped = dump_resource(read_bytes(file), file);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw InputError(folder, "cannot be made: " + error.message());
  write_text(folder + "/" + dumped_crawl, dumped.crawl);
  write_text(folder + "/" + dumped_message, dumped.message);
  write_text(folder + "/" + dumped_font, dumped.font);
  write_text(folder + "/" + dumped_plane, dumped.plane);
  return 0;
}

}  // namespace quor::inf
