#pragma once
// Where a recording goes: a PNG folder, a GIF, a video.

#include <string>

#include "machine/refresh.h"

namespace quor::host {

class PictureSink {
 public:
  virtual ~PictureSink() = default;
  // number: the demo frame (or, with --every-refresh, the refresh) this picture belongs to.
  virtual void write(const pc::Refresh& picture, long number) = 0;
  // Called once after the last picture; a sink that fails throws std::runtime_error.
  virtual void finish() = 0;
};

}  // namespace quor::host
