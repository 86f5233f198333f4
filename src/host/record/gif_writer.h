#pragma once
// Recording to one animated GIF that loops forever: one image per picture, in the DAC's exact
// colours, with centisecond delays that add up to the VGA's time without drift; each image is
// made as gif_image.h says. The pictures wait in a spool until the end, when the global table
// is made of the colours the whole recording shows, those of the images with fewest colours
// first, and each image's codes are no longer than its highest index needs. Only when there
// are more than 256 colours does an image need a table of its own for a colour the global one
// lacks. Enlarged by whole numbers, each image is its rectangle enlarged, the pixels as blocks
// of their index. Workers pack the pictures for the spool and, once the table is known, make the
// images; the file is written in order and is the same for any number of workers.

#include <gif_lib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "files/replacing_file.h"
#include "host/record/enlargement.h"
#include "host/record/gif_image.h"
#include "host/record/ordered_pool.h"
#include "host/record/picture_sink.h"
#include "host/record/picture_spool.h"
#include "host/record/picture_timing.h"

namespace quor::host {

class GifWriter final : public PictureSink {
 public:
  // Creates the file's temporary at once, so that an unwritable path fails before the demo
  // runs; throws std::runtime_error naming the file.
  GifWriter(std::filesystem::path file, PictureTiming timing, Enlargement enlargement = {},
            int workers = 1);
  ~GifWriter() override;

  void write(const pc::Refresh& picture, long number) override;
  // `encoded` hears the images in the file so far.
  void finish(const Encoded& encoded) override;
  std::uintmax_t size() const override { return size_; }

 private:
  void start();
  void rank(const std::vector<Rgb>& changed);
  void put_image(const GifImage& image, const Encoded& encoded);
  void append_to_file();
  [[noreturn]] void fail(const char* what) const;
  static int collect(GifFileType* gif, const GifByteType* bytes, int count);

  files::ReplacingFile file_;
  PictureTiming timing_;
  Enlargement enlargement_;
  PictureSpool spool_;
  std::vector<Rgb> shown_;                   // the colours shown, in the order first shown
  std::unordered_map<Rgb, double> rank_;     // and where each goes in the global table
  std::shared_ptr<const pc::Refresh> last_;  // the picture written before
  GifFileType* gif_ = nullptr;
  std::vector<GifByteType> pending_;  // what giflib has produced and the file not yet received
  std::optional<GlobalTable> global_;
  std::int64_t pictures_ = 0;
  std::uintmax_t size_ = 0;
  OrderedPool pool_;  // last: its jobs use the members above
};

}  // namespace quor::host
