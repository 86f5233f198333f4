#include <iostream>

#include "commands.h"
#include "font_source.h"
#include "resource_sources.h"
#include "source_file.h"

namespace quor::inf {

namespace {

Source file_source(const std::string& path) {
  return {path, read_text(path)};
}

}  // namespace

BuildSources read_build_sources(const BuildOptions& options) {
  if (!options.from.empty()) {
    const std::string& dir = options.from;
    BuildSources sources = dumped_build_sources({});
    for (Source* source : {&sources.plane, &sources.font, &sources.message, &sources.crawl}) {
      *source = file_source(dir + "/" + source->name);
    }
    return sources;
  }
  // In the order build_resource reads them, so that the first mistake is the same either way.
  BuildSources sources;
  sources.plane_is_table = !options.plane_table.empty();
  sources.plane = file_source(sources.plane_is_table ? options.plane_table : options.plane);
  const std::vector<std::uint8_t> font = read_font_bytes(options.font);
  sources.font = {options.font, std::string(font.begin(), font.end())};
  if (options.message_file.empty()) {
    sources.message = {"--message", options.message};
    sources.message_is_file = false;
  } else {
    sources.message = file_source(options.message_file);
  }
  sources.crawl = file_source(options.text);
  sources.align = options.align;
  return sources;
}

int run_build(const BuildOptions& options) {
  const Built built = build_resource(read_build_sources(options));
  for (const std::string& warning : built.warnings) {
    std::cerr << options.output << ": warning: " << warning << "\n";
  }
  write_bytes(options.output, built.bytes);
  return 0;
}

}  // namespace quor::inf
