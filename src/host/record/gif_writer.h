#pragma once
// Recording to one animated GIF that loops forever: one image per picture, in the DAC's exact
// colours, with centisecond delays that add up to the VGA's time without drift. Each image
// holds only the rectangle whose colours changed since the picture before (a pixel changes
// when its entry or that entry's DAC colour does); within it, the smallest of several exact
// encodings is kept: unchanged pixels written as they are, or transparent in the stretches of
// them that are long enough (or span several colours), each in the global table or in one of
// its own. The pictures wait in a spool until the end, when the global table is made of the
// colours the whole recording shows, those of the images with fewest colours first, and each
// image's codes are no longer than its highest index needs. Only when there are more than 256
// colours does an image need a table of its own for a colour the global one lacks. Enlarged by
// whole numbers, each image is its rectangle enlarged, the pixels as blocks of their index.

#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "files/replacing_file.h"
#include "host/record/enlargement.h"
#include "host/record/picture_sink.h"
#include "host/record/picture_spool.h"
#include "host/record/picture_timing.h"

namespace quor::host {

class GifWriter final : public PictureSink {
 public:
  // Creates the file's temporary at once, so that an unwritable path fails before the demo
  // runs; throws std::runtime_error naming the file.
  GifWriter(std::filesystem::path file, PictureTiming timing, Enlargement enlargement = {});
  ~GifWriter() override;

  void write(const pc::Refresh& picture, long number) override;
  void finish() override;

  // The colour a decoder shows for a DAC entry, as 0xRRGGBB.
  using Rgb = std::uint32_t;

 private:
  struct Encoding;

  void start();
  void encode_picture(const pc::Refresh& picture);
  std::vector<GifByteType> encode(Encoding& encoding);
  void append_to_file();
  [[noreturn]] void fail(const char* what) const;
  static int collect(GifFileType* gif, const GifByteType* bytes, int count);

  files::ReplacingFile file_;
  PictureTiming timing_;
  Enlargement enlargement_;
  PictureSpool spool_;
  std::vector<Rgb> shown_;                // the colours shown, in the order first shown
  std::unordered_map<Rgb, double> rank_;  // and where each goes in the global table
  GifFileType* gif_ = nullptr;
  std::vector<GifByteType> pending_;  // what giflib has produced and the file not yet received
  int global_size_ = 0;               // entries in the global table
  std::unordered_map<Rgb, int> global_index_;  // the global entry of each colour it holds
  // What a decoder shows after the last image: made once while the pictures are spooled, to
  // rank the colours, and once again while they are encoded.
  std::vector<Rgb> canvas_;
  std::int64_t pictures_ = 0;
};

}  // namespace quor::host
