#include <sys/stat.h>

#include <array>
#include <filesystem>

#include "commands.h"
#include "files/replacing_file.h"
#include "input_error.h"
#include "resource_sources.h"
#include "resources/resource_check.h"
#include "source_file.h"

namespace quor::inf {

namespace {

struct DumpFile {
  const char* name;
  std::string text;
};

// What lstat finds at a path: nothing, or what is in the way of a file of ours.
enum class Found { nothing, folder, regular_file, link, other };

Found found_at(const std::filesystem::path& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return Found::nothing;
  if (S_ISLNK(status.st_mode)) return Found::link;
  if (S_ISDIR(status.st_mode)) return Found::folder;
  if (S_ISREG(status.st_mode)) return Found::regular_file;
  return Found::other;
}

// The folder, made if missing; a link or anything else at its name is refused, so that
// nothing is written outside it.
void prepare_folder(const std::string& folder) {
  switch (found_at(folder)) {
    case Found::folder:
      return;
    case Found::link:
      throw InputError(folder, "is a symbolic link; dump writes only into a folder itself");
    case Found::nothing:
      break;
    default:
      throw InputError(folder, "is not a folder");
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw InputError(folder, "cannot be made: " + error.message());
}

}  // namespace

int run_dump(const std::string& file, const std::string& folder) {
  const SourceBytes read = read_bytes(file, max_resource_bytes);
  if (read.over_limit) {
    throw InputError(file, "holds more than " + std::to_string(max_text_lines) +
                               " text records, more than the crawl can show");
  }
  const DumpedSources dumped = dump_resource(read.bytes, file);
  const std::array<DumpFile, 4> sources{{
      {dumped_crawl, dumped.crawl},
      {dumped_message, dumped.message},
      {dumped_font, dumped.font},
      {dumped_plane, dumped.plane},
  }};
  prepare_folder(folder);
  for (const DumpFile& source : sources) {
    const std::filesystem::path path = std::filesystem::path(folder) / source.name;
    const Found found = found_at(path);
    if (found == Found::link) throw InputError(path, "is a symbolic link; nothing was written");
    if (found != Found::nothing && found != Found::regular_file) {
      throw InputError(path, "is not a regular file; nothing was written");
    }
  }
  // All four are complete before any replaces its old file, so that a failure leaves the old
  // sources together.
  std::vector<files::ReplacingFile> written;
  try {
    for (const DumpFile& source : sources) {
      written.emplace_back(std::filesystem::path(folder) / source.name);
      written.back().write(source.text.data(), source.text.size());
      written.back().close();
    }
    for (files::ReplacingFile& out : written) out.commit();
  } catch (const files::WriteError& e) {
    throw InputError(e.file(), e.reason());
  }
  return 0;
}

}  // namespace quor::inf
