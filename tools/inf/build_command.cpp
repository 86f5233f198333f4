/*
 * Builds a resource file from its sources and writes it out. The sources come either from one
 * folder or one by one from the files the options name, and both ways yield the same BuildSources
 * for build_resource.
 */
#include <iostream>

#include "commands.h"
#include "font_source.h"
#include "resource_sources.h"
#include "resources/printable_text.h"
#include "source_file.h"
#include "source_folder.h"
#include "source_limits.h"

namespace quor::inf {

namespace {

// Each kind of source is read no further than its limit.
Source file_source(const std::string& path, const SourceKind& kind) {
  return {path, read_text(path, kind)};
}

}  // namespace

BuildSources read_build_sources(const BuildOptions& options) {
  // A folder settles everything: the other source options, align included, are then ignored.
  if (!options.from.empty()) return read_source_folder(options.from);
  // In the order build_resource reads them, so that the first mistake is the same either way.
  BuildSources sources;
  // A plane table wins when both plane options are set.
  sources.plane_is_table = !options.plane_table.empty();
  sources.plane = sources.plane_is_table ? file_source(options.plane_table, table_kind)
                                         : file_source(options.plane, settings_kind);
  const std::vector<std::uint8_t> font = read_font_bytes(options.font);
  // Copied by range, so zero bytes in a font stay in the string.
  sources.font = {options.font, std::string(font.begin(), font.end())};
  if (options.message_file.empty()) {
    sources.message = {"--message", options.message};
    sources.message_is_file = false;
  } else {
    sources.message = file_source(options.message_file, message_kind);
  }
  sources.crawl = file_source(options.text, crawl_kind);
  sources.align = options.align;
  return sources;
}

int run_build(const BuildOptions& options) {
  // Reading and building come before the write, so an exception from either leaves the output file
  // untouched. Warnings do not change the exit code.
  const Built built = build_resource(read_build_sources(options));
  for (const std::string& warning : built.warnings) {
    std::cerr << printable(options.output) << ": warning: " << warning << "\n";
  }
  write_bytes(options.output, built.bytes);
  return 0;
}

}  // namespace quor::inf
