/*
 * Reads a folder of sources into the BuildSources that build_resource takes. It looks at which
 * files are there to settle the plane's form and whether there are crawl settings, then reads each
 * file within the limit of its kind.
 */
#include "source_folder.h"

#include <filesystem>

#include "font_source.h"
#include "input_error.h"
#include "source_file.h"
#include "source_limits.h"

namespace quor::inf {

BuildSources read_source_folder(const std::string& folder) {
  // Joined by the library, so that "mine/" gives mine/crawl.txt.
  const auto path = [&](const char* name) {
    return (std::filesystem::path(folder) / name).string();
  };
  const auto there = [&](const char* name) {
    std::error_code error;
    // With an error code passed, a failed lookup counts as not there instead of throwing.
    return std::filesystem::exists(path(name), error);
  };
  const auto text = [&](const char* name, const SourceKind& kind) {
    return Source{path(name), read_text(path(name), kind)};
  };
  BuildSources sources;
  // In the order build_resource reads them, so that the first mistake is the same either way.
  const bool settings = there(plane_settings_file);
  sources.plane_is_table = there(plane_table_file);
  // Equal flags mean both files or neither, and either one then tells which.
  if (settings == sources.plane_is_table) {
    throw InputError(folder, settings
                                 ? "holds both plane.conf and plane.csv; keep the one to build from"
                                 : "holds neither plane.conf nor plane.csv");
  }
  sources.plane = sources.plane_is_table ? text(plane_table_file, table_kind)
                                         : text(plane_settings_file, settings_kind);
  // The font has its own reader, as it may be gzipped.
  const std::vector<std::uint8_t> font = read_font_bytes(path(font_file));
  sources.font = {path(font_file), std::string(font.begin(), font.end())};
  sources.message = text(message_file, message_kind);
  // Without this file the alignment stays at its default, centred.
  if (there(crawl_settings_file)) {
    sources.crawl_settings = text(crawl_settings_file, crawl_settings_kind);
  }
  sources.crawl = text(crawl_file, crawl_kind);
  return sources;
}

}  // namespace quor::inf
