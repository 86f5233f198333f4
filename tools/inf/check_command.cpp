#include <iostream>

#include "blank_glyphs.h"
#include "commands.h"
#include "dump_losses.h"
#include "resources/plane_rules.h"
#include "resources/printable_text.h"
#include "resources/resource_check.h"
#include "source_file.h"

namespace quor::inf {

namespace {

std::string counted(std::size_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

int not_sound(const std::string& file, const std::string& why) {
  std::cerr << file << ": not sound: " << why << "\n";
  return 1;
}

std::string too_many_records() {
  return "more than " + std::to_string(max_text_lines) +
         " text records, more than the crawl can show";
}

}  // namespace

int run_check(const std::string& path) {
  // Every line names the file as given, its odd bytes escaped.
  const std::string file = printable(path);
  const SourceBytes read = read_bytes(path, max_resource_bytes);
  if (read.over_limit) return not_sound(file, too_many_records());
  const std::vector<std::uint8_t>& bytes = read.bytes;
  if (std::ssize(bytes) < text_offset) {
    return not_sound(file, std::to_string(bytes.size()) +
                               " bytes, shorter than the fixed part of " +
                               std::to_string(text_offset) + " bytes");
  }
  const ResourceImage image = parse_resource(bytes, path);
  std::cout << file << ": " << bytes.size() << " bytes: the fixed part of " << text_offset << ", "
            << counted(image.records.size(), "text record") << " of " << text_record_bytes << ", "
            << counted(image.trailing.size(), "trailing byte") << " (ignored)\n";
  if (image.records.empty()) return not_sound(file, "no complete text record; the crawl needs one");
  if (std::ssize(image.records) > max_text_lines) return not_sound(file, too_many_records());
  std::cout << file << ": a message of " << counted(image.message_length, "character") << "\n";
  if (const auto fault = first_plane_fault(*image.plane)) {
    return not_sound(
        file, "plane row " + std::to_string(fault->row) +
                  (fault->column < 0 ? "" : ", column " + std::to_string(fault->column)) + ": " +
                  fault->what);
  }
  std::cout << file << ": plane rows 0.." << drawn_plane_rows - 1 << " keep every rule\n";
  if (image.message_length == 0) {
    std::cout << file << ": warning: the message is empty; the scroller shows nothing\n";
  }
  for (const std::string& warning : blank_glyph_warnings(image)) {
    std::cout << file << ": warning: " << warning << "\n";
  }
  if (const std::vector<std::string> lost = parts_dump_cannot_keep(image); !lost.empty()) {
    std::string parts;
    for (const std::string& part : lost) parts += (parts.empty() ? "" : ", ") + part;
    std::cout << file << ": warning: dump and build --from give back what the demo shows, but not "
              << parts << "\n";
  }
  std::cout << file << ": sound\n";
  return 0;
}

}  // namespace quor::inf
