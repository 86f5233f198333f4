#include <filesystem>

#include "commands.h"
#include "input_error.h"
#include "message_text.h"
#include "plane_csv.h"
#include "resource_image.h"
#include "resources/resource_check.h"
#include "source_file.h"
#include "text_art_font.h"

namespace quor::inf {

int run_dump(const std::string& file, const std::string& folder) {
  const SourceBytes read = read_bytes(file, max_resource_bytes);
  if (read.over_limit) {
    throw InputError(file, "holds more than " + std::to_string(max_text_lines) +
                               " text records, more than the crawl can show");
  }
  const ResourceImage image = parse_resource(read.bytes, file);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw InputError(folder, "cannot be made: " + error.message());
  write_text(folder + "/crawl.txt", write_crawl_text(image.records));
  write_text(folder + "/message.txt",
             write_message_text(image.message_bytes.data(), image.message_length));
  write_text(folder + "/font.txt", write_text_art_font(image.font));
  write_text(folder + "/plane.csv", write_plane_csv(*image.plane));
  return 0;
}

}  // namespace quor::inf
