#pragma once
// Recording to a folder of 8-bit paletted PNGs: the pixel is the VGA colour index, PLTE the
// 256 DAC entries. The pictures are compressed and written by a pool of workers, each file
// the same whichever worker makes it.

#include <filesystem>
#include <string>

#include "files/replacing_file.h"
#include "host/record/ordered_pool.h"
#include "host/record/picture_sink.h"

namespace quor::host {

class PngFolder final : public PictureSink {
 public:
  // prefix: "frame" or "refresh"; workers: the threads that write the pictures.
  PngFolder(std::filesystem::path folder, std::string prefix, int workers = 1);
  void write(const pc::Refresh& picture, long number) override;
  void finish() override { pool_.finish(); }

 private:
  std::filesystem::path folder_;
  std::string prefix_;
  OrderedPool pool_;
};

// Writes one picture as a paletted PNG; throws std::runtime_error naming the file on failure.
void write_png(const std::filesystem::path& file, const pc::Refresh& picture);
// The same into a file not yet committed; closes it.
void write_png(files::ReplacingFile& out, const pc::Refresh& picture);

}  // namespace quor::host
