#include "host/window/screenshots.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/record/png_folder.h"

namespace quor::host {

namespace {

// A folder of our own beside the pictures, made exclusively and private, so that nothing can
// be slipped into the PNG's way while it is written; removed with what is left in it.
class PrivateFolder {
 public:
  explicit PrivateFolder(const std::filesystem::path& beside) {
    std::string name = (beside / ".quor-screenshot-XXXXXX").string();
    if (!mkdtemp(name.data())) {
      const std::string where = beside.empty() ? "the current folder" : beside.string();
      throw std::runtime_error("cannot save a screenshot in " + where + ": " +
                               std::strerror(errno));
    }
    path_ = name;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Gives `from` the name `to` unless `to` is taken: false then. Where the file system cannot
// rename without replacing, a hard link does the same.
bool move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS) {
    if (link(from.c_str(), to.c_str()) == 0) return true;
  }
  if (errno == EEXIST) return false;
  throw std::runtime_error(to.string() + ": " + std::strerror(errno));
}

}  // namespace

std::filesystem::path Screenshots::save(const pc::Refresh& picture) {
  const PrivateFolder scratch(folder_);
  const std::filesystem::path written = scratch.path() / "screenshot.png";
  write_png(written, picture);
  for (;; ++next_) {
    char name[32];
    std::snprintf(name, sizeof name, "quor-%04d.png", next_);
    const std::filesystem::path file = folder_ / name;
    if (move_unless_taken(written, file)) {
      ++next_;
      return file;
    }
  }
}

}  // namespace quor::host
