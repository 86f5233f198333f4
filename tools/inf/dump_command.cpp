#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "commands.h"
#include "files/made_folders.h"
#include "files/replacing_file.h"
#include "input_error.h"
#include "resource_sources.h"
#include "resources/resource_check.h"
#include "source_file.h"

namespace quor::inf {

namespace {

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
void prepare_folder(const std::string& folder, files::MadeFolders& made) {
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
  try {
    made.make(folder);
  } catch (const files::WriteError& e) {
    throw InputError(folder, "cannot be made: " + e.reason());
  }
}

// Nothing is written through a link or over anything but a regular file.
void refuse_other_than_a_file(const std::filesystem::path& path) {
  const Found found = found_at(path);
  if (found == Found::link) throw InputError(path, "is a symbolic link; nothing was written");
  if (found != Found::nothing && found != Found::regular_file) {
    throw InputError(path, "is not a regular file; nothing was written");
  }
}

}  // namespace

int run_dump(const std::string& file, const std::string& folder, bool plane_as_table) {
  const SourceBytes read = read_bytes(file, max_resource_bytes);
  if (read.over_limit) throw InputError(file, longer_than_any_playable_file());
  const DumpedSources dumped = dump_resource(read.bytes, file, plane_as_table);
  const std::vector<FolderFile> sources = folder_files(dumped);
  files::MadeFolders made;
  prepare_folder(folder, made);
  const auto in_folder = [&](const char* name) { return std::filesystem::path(folder) / name; };
  std::vector<std::filesystem::path> left_out;
  for (const char* name : folder_files_left_out(dumped)) {
    if (found_at(in_folder(name)) != Found::nothing) left_out.push_back(in_folder(name));
  }
  for (const FolderFile& source : sources) refuse_other_than_a_file(in_folder(source.name));
  // A source of an earlier dump that these leave out would be read with them: it goes.
  for (const std::filesystem::path& path : left_out) refuse_other_than_a_file(path);
  // All are complete before any replaces its old file, and they take their names (and the left
  // out go) all together or not at all, so that a failure leaves the old sources together.
  std::vector<files::ReplacingFile> written;
  try {
    for (const FolderFile& source : sources) {
      written.emplace_back(in_folder(source.name));
      written.back().write(source.text.data(), source.text.size());
      written.back().close();
    }
    files::commit_together(written, left_out);
  } catch (const files::WriteError& e) {
    throw InputError(e.file(), e.reason());
  }
  made.keep();
  return 0;
}

}  // namespace quor::inf
