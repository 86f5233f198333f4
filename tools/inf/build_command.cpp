#include <algorithm>
#include <iostream>

#include "blank_glyphs.h"
#include "commands.h"
#include "font_source.h"
#include "message_text.h"
#include "plane_csv.h"
#include "plane_settings.h"
#include "resources/printable_text.h"
#include "source_file.h"

namespace quor::inf {

namespace {

// The sources a dumped folder holds, under the names dump gives them.
BuildOptions sources_in(const BuildOptions& options) {
  if (options.from.empty()) return options;
  BuildOptions sources = options;
  sources.text = options.from + "/crawl.txt";
  sources.message_file = options.from + "/message.txt";
  sources.font = options.from + "/font.txt";
  sources.plane_table = options.from + "/plane.csv";
  // The dump holds every cell where the crawl shows it.
  sources.align = Align::left;
  return sources;
}

}  // namespace

int run_build(const BuildOptions& options) {
  const BuildOptions sources = sources_in(options);
  ResourceImage image;
  if (!sources.plane_table.empty()) {
    parse_plane_csv(read_text(sources.plane_table, max_plane_csv_bytes, "a plane table"),
                    sources.plane_table, *image.plane);
  } else {
    compute_plane(parse_plane_settings(
                      read_text(sources.plane, max_plane_settings_bytes, "a plane settings file"),
                      sources.plane),
                  sources.plane, *image.plane);
  }
  image.font = read_font(sources.font);
  const std::vector<Byte> message = sources.message_file.empty()
                                        ? parse_message(sources.message, "--message")
                                        : read_message_file(sources.message_file);
  image.message_length = static_cast<Byte>(message.size());
  std::copy(message.begin(), message.end(), image.message_bytes.begin());
  image.records = read_crawl_text(sources.text, sources.align);
  for (const std::string& warning : blank_glyph_warnings(image)) {
    std::cerr << printable(options.output) << ": warning: " << warning << "\n";
  }
  write_bytes(options.output, serialize_resource(image));
  return 0;
}

}  // namespace quor::inf
