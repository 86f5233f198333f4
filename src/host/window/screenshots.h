#pragma once
// The refresh on screen saved as the recorder saves it (an 8-bit paletted PNG of the colour
// indices and the DAC) under the next free name quor-0001.png, quor-0002.png, ... of a folder,
// never over a file that is there.

#include <filesystem>

#include "machine/refresh.h"

namespace quor::host {

class Screenshots {
 public:
  // folder: where the pictures go; empty for the current folder.
  explicit Screenshots(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Returns the file written; throws std::runtime_error naming what failed.
  std::filesystem::path save(const pc::Refresh& picture);

 private:
  std::filesystem::path folder_;
  int next_ = 1;
};

}  // namespace quor::host
