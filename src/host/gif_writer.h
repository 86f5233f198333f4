#pragma once
// Recording to one animated GIF that loops forever: one image per picture, in the DAC's exact
// colours, with centisecond delays that add up to the VGA's time without drift. Each image
// holds only the rectangle whose colours changed since the picture before (a pixel changes
// when its entry or that entry's DAC colour does); within it, the smaller of two exact
// encodings is kept: unchanged pixels written as they are, or transparent where a stretch of
// them spans several colours. The global colour table is the first picture's DAC; an image
// that needs a colour it lacks brings a table of its own.

#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/partial_file.h"
#include "host/picture_sink.h"
#include "host/picture_timing.h"

namespace quor::host {

class GifWriter final : public PictureSink {
 public:
  // Opens the file's temporary name at once, so that an unwritable path fails before the
  // demo runs; throws std::runtime_error naming the file.
  GifWriter(std::filesystem::path file, PictureTiming timing);
  ~GifWriter() override;

  void write(const pc::Refresh& picture, long number) override;
  void finish() override;

  // The colour a decoder shows for a DAC entry, as 0xRRGGBB.
  using Rgb = std::uint32_t;

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  struct Encoding;

  void start(const std::array<Rgb, 256>& colours);
  std::vector<GifByteType> encode(Encoding& encoding);
  void append_to_file();
  [[noreturn]] void fail(const char* what) const;
  static int collect(GifFileType* gif, const GifByteType* bytes, int count);

  PartialFile file_;
  PictureTiming timing_;
  std::unique_ptr<std::FILE, FileCloser> out_;
  GifFileType* gif_ = nullptr;
  std::vector<GifByteType> pending_;  // what giflib has produced and the file not yet received
  std::array<Rgb, 256> global_{};
  std::unordered_map<Rgb, int> global_index_;  // the first global entry of each colour
  std::vector<Rgb> canvas_;                    // what a decoder shows after the last image
  std::int64_t pictures_ = 0;
};

}  // namespace quor::host
