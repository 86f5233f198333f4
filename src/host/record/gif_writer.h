#pragma once
// Recording to one animated GIF, put together as capture/gif_assembly.h says: one image per
// picture, in the DAC's exact colours, at the VGA's pace. The pictures wait in a spool until the
// end, when the global table is made of the colours the whole recording shows; then workers make
// the images (host/record/spooled_recording.h).

#include <cstdint>
#include <filesystem>

#include "capture/enlargement.h"
#include "capture/gif_assembly.h"
#include "capture/picture_timing.h"
#include "host/record/picture_sink.h"
#include "host/record/spooled_recording.h"

namespace quor::host {

class GifWriter final : public PictureSink {
 public:
  // Creates the file's temporary at once, so that an unwritable path fails before the demo
  // runs; throws std::runtime_error naming the file.
  GifWriter(std::filesystem::path file, capture::PictureTiming timing,
            capture::Enlargement enlargement = {}, int workers = 1);

  void write(const pc::Refresh& picture, long number) override;
  // `encoded` hears the images in the file so far.
  void finish(const Encoded& encoded) override;
  std::uintmax_t size() const override { return size_; }

 private:
  capture::GifAssembly assembly_;
  std::uintmax_t size_ = 0;
  SpooledRecording recording_;  // last: its jobs use the members above
};

}  // namespace quor::host
