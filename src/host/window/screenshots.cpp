#include "host/window/screenshots.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture/png_encoder.h"
#include "files/replacing_file.h"

namespace quor::host {

namespace {

// Gives `from` the name `to` unless `to` is taken: false then. Where the file system cannot
// rename without replacing, a hard link does the same (and `from` goes with the writer).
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
  // Written complete under a name of its own beside the pictures, then given the first free
  // name: never over a file, a link or a folder that is there, whoever else saves at once.
  std::optional<files::ReplacingFile> out;
  try {
    out.emplace(folder_ / "quor-screenshot.png");
    const std::vector<std::uint8_t> png = capture::encode_png(picture);
    out->write(png.data(), png.size());
    out->close();
  } catch (const files::WriteError& e) {
    const std::string where = folder_.empty() ? "the current folder" : folder_.string();
    throw std::runtime_error("cannot save a screenshot in " + where + ": " + e.reason());
  }
  for (;; ++next_) {
    char name[32];
    std::snprintf(name, sizeof name, "quor-%04d.png", next_);
    const std::filesystem::path file = folder_ / name;
    if (move_unless_taken(out->temporary(), file)) {
      ++next_;
      return file;
    }
  }
}

}  // namespace quor::host
