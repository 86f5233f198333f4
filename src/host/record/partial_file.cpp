/*
 * Adds ".part" to the target's name, then renames that file into place or removes it.
 */
#include "host/record/partial_file.h"

#include <stdexcept>

namespace quor::host {

PartialFile::PartialFile(std::filesystem::path target)
    : target_(std::move(target)), temporary_(target_.string() + ".part") {}

PartialFile::~PartialFile() {
  if (committed_) return;
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void PartialFile::commit() {
  std::error_code error;
  std::filesystem::rename(temporary_, target_, error);
  if (error) throw std::runtime_error(target_.string() + ": " + error.message());
  // Set only after the rename succeeds, so the destructor still removes the temporary otherwise.
  committed_ = true;
}

}  // namespace quor::host
