#pragma once
// Recording to an animated PNG that plays forever: one frame per picture, in the DAC's exact
// colours (host/record/apng_frame.h), with millisecond delays that add up to the VGA's time
// without drift. As the GIF's, the pictures wait in a spool until the end, when the table is
// made of the colours the whole recording shows; then workers make the frames
// (host/record/spooled_recording.h).

#include <cstdint>
#include <filesystem>
#include <optional>

#include "capture/enlargement.h"
#include "capture/gif_table.h"
#include "capture/picture_timing.h"
#include "host/record/apng_frame.h"
#include "host/record/picture_sink.h"
#include "host/record/spooled_recording.h"

namespace quor::host {

class ApngWriter final : public PictureSink {
 public:
  // Creates the file's temporary at once, so that an unwritable path fails before the demo
  // runs; throws std::runtime_error naming the file.
  ApngWriter(std::filesystem::path file, capture::PictureTiming timing,
             capture::Enlargement enlargement = {}, int workers = 1);

  void write(const pc::Refresh& picture, long number) override;
  void finish(const Encoded& encoded) override;
  std::uintmax_t size() const override { return size_; }

 private:
  capture::PictureTiming timing_;
  capture::Enlargement enlargement_;
  capture::GlobalColours colours_;
  std::optional<ApngPalette> palette_;
  std::int64_t frames_ = 0;
  std::uint32_t sequence_ = 0;
  std::uintmax_t size_ = 0;
  SpooledRecording recording_;  // last: its jobs use the members above
};

}  // namespace quor::host
