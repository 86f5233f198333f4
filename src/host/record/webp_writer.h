#pragma once
// Recording to an animated WebP that loops forever, through libwebp's animation encoder (which
// ffmpeg drives with no say in how it weighs each frame): every picture lossless, in the DAC's
// exact colours, each frame the smallest of the rectangles, blends and disposals that libwebp
// tries when told to minimise the size. Timestamps in milliseconds, rounded from the VGA's time
// so that they never drift. Enlarged by whole numbers, each pixel a block of its colour.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "capture/enlargement.h"
#include "capture/picture_timing.h"
#include "files/replacing_file.h"
#include "host/record/picture_sink.h"

struct WebPAnimEncoder;

namespace quor::host {

class WebpWriter final : public PictureSink {
 public:
  // Creates the file's temporary at once, so that an unwritable path fails before the demo
  // runs; throws std::runtime_error naming the file.
  WebpWriter(std::filesystem::path file, capture::PictureTiming timing,
             capture::Enlargement enlargement = {});
  ~WebpWriter() override;
  WebpWriter(const WebpWriter&) = delete;
  WebpWriter& operator=(const WebpWriter&) = delete;

  void write(const pc::Refresh& picture, long number) override;
  void finish(const Encoded& encoded) override;
  std::uintmax_t size() const override { return size_; }

 private:
  [[noreturn]] void fail(const char* what) const;
  int milliseconds(std::int64_t pictures) const;

  files::ReplacingFile file_;
  capture::PictureTiming timing_;
  capture::Enlargement enlargement_;
  WebPAnimEncoder* encoder_;
  std::vector<std::uint32_t> argb_;  // the picture being added, at the file's size
  std::int64_t pictures_ = 0;
  std::uintmax_t size_ = 0;
};

}  // namespace quor::host
