#pragma once
// The size of a recording's pictures, which the command line asks for and each kind defaults.

namespace quor::host {

struct PictureSize {
  int width = 0, height = 0;
  friend constexpr bool operator==(const PictureSize&, const PictureSize&) = default;
};

}  // namespace quor::host
