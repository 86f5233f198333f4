#pragma once
// Recording to an animated PNG that plays forever: one frame per picture, in the DAC's exact
// colours (host/record/apng_frame.h), with millisecond delays that add up to the VGA's time
// without drift. As the GIF's, the pictures wait in a spool until the end, when the table is
// made of the colours the whole recording shows; workers pack the pictures for the spool and
// then make the frames; the file is written in order and is the same for any number of
// workers.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "capture/enlargement.h"
#include "capture/gif_table.h"
#include "capture/picture_timing.h"
#include "files/replacing_file.h"
#include "host/record/apng_frame.h"
#include "host/record/ordered_pool.h"
#include "host/record/picture_sink.h"
#include "host/record/picture_spool.h"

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
  void put(std::span<const std::uint8_t> bytes);
  [[noreturn]] void fail(const char* what) const;

  files::ReplacingFile file_;
  capture::PictureTiming timing_;
  capture::Enlargement enlargement_;
  PictureSpool spool_;
  capture::GlobalColours colours_;
  std::shared_ptr<const pc::Refresh> last_;  // the picture written before
  std::optional<ApngPalette> palette_;
  std::int64_t frames_ = 0;
  std::uint32_t sequence_ = 0;
  std::uintmax_t size_ = 0;
  OrderedPool pool_;  // last: its jobs use the members above
};

}  // namespace quor::host
