#pragma once
// Where a recording goes: a PNG folder, a GIF, a video.

#include <cstdint>
#include <functional>
#include <string>

#include "machine/refresh.h"

namespace quor::host {

class PictureSink {
 public:
  // Hears, while finish() does the work left after the last picture, the pictures done of
  // the total; may throw to stop that work.
  using Encoded = std::function<void(std::int64_t done, std::int64_t total)>;

  virtual ~PictureSink() = default;
  // number: the demo frame (or, with --every-refresh, the refresh) this picture belongs to.
  virtual void write(const pc::Refresh& picture, long number) = 0;
  // Called once after the last picture: finishes the recording and puts it in place. A sink
  // that fails throws std::runtime_error; one destroyed without finishing leaves nothing.
  virtual void finish(const Encoded& encoded) = 0;
  // The bytes of the finished recording.
  virtual std::uintmax_t size() const = 0;
};

}  // namespace quor::host
