#pragma once
// The folders made for a path that was missing, taken away again unless kept: a run that fails
// leaves no empty folder of its own behind. Each goes only while empty, so that nothing someone
// else put there meanwhile goes with it.

#include <filesystem>
#include <vector>

namespace quor::files {

class MadeFolders {
 public:
  MadeFolders() = default;
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;
  // Takes the folders made away, unless kept.
  ~MadeFolders();

  // Makes `folder` and each missing folder above it, remembering those made; throws WriteError
  // naming `folder`, having taken away again what it made.
  void make(const std::filesystem::path& folder);
  // The folders made stay.
  void keep() { made_.clear(); }

 private:
  void remove() noexcept;

  std::vector<std::filesystem::path> made_;  // deepest first
};

}  // namespace quor::files
