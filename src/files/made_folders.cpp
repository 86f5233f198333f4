/*
 * Records which folders are missing before creating them, so that a failure or the destructor can
 * undo just those.
 */
#include "files/made_folders.h"

#include <unistd.h>

#include <system_error>

#include "files/replacing_file.h"

namespace quor::files {

MadeFolders::~MadeFolders() {
  remove();
}

void MadeFolders::remove() noexcept {
  // Deepest first, so a parent is already empty at its turn; rmdir refuses a folder with contents,
  // and that failure is ignored.
  for (const std::filesystem::path& folder : made_) rmdir(folder.c_str());
  made_.clear();
}

void MadeFolders::make(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path missing = std::filesystem::absolute(folder).lexically_normal();
  // A trailing slash leaves an empty last component, which would list the same folder twice.
  if (!missing.has_filename()) missing = missing.parent_path();
  std::vector<std::filesystem::path> made;
  while (!std::filesystem::exists(std::filesystem::symlink_status(missing, error))) {
    made.push_back(missing);
    missing = missing.parent_path();
  }
  made_.insert(made_.begin(), made.begin(), made.end());
  std::filesystem::create_directories(folder, error);
  if (error) {
    // Folders remembered from earlier calls go too.
    remove();
    throw WriteError(folder, error.message());
  }
}

}  // namespace quor::files
