#pragma once
// Recording to one animated GIF, put together as capture/gif_assembly.h says: one image per
// picture, in the DAC's exact colours, at the VGA's pace. The pictures wait in a spool until the
// end, when the global table is made of the colours the whole recording shows. Workers pack the
// pictures for the spool and, once the table is known, make the images; the file is written in
// order and is the same for any number of workers.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "capture/enlargement.h"
#include "capture/gif_assembly.h"
#include "capture/gif_image.h"
#include "capture/picture_timing.h"
#include "files/replacing_file.h"
#include "host/record/ordered_pool.h"
#include "host/record/picture_sink.h"
#include "host/record/picture_spool.h"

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
  void put_image(const capture::GifImage& image, const Encoded& encoded);
  void put(std::span<const std::uint8_t> bytes);
  [[noreturn]] void fail(const char* what) const;

  files::ReplacingFile file_;
  PictureSpool spool_;
  capture::GifAssembly assembly_;
  std::shared_ptr<const pc::Refresh> last_;  // the picture written before
  std::uintmax_t size_ = 0;
  OrderedPool pool_;  // last: its jobs use the members above
};

}  // namespace quor::host
