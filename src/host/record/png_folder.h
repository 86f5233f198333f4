#pragma once
// Recording to a folder of 8-bit paletted PNGs: the pixel is the VGA colour index, PLTE the
// 256 DAC entries; each picture enlarged by whole numbers if asked. The pictures are
// compressed and written by a pool of workers, each file the same whichever worker makes it.

#include <filesystem>
#include <string>

#include "files/replacing_file.h"
#include "host/record/enlargement.h"
#include "host/record/ordered_pool.h"
#include "host/record/picture_sink.h"

namespace quor::host {

class PngFolder final : public PictureSink {
 public:
  // prefix: "frame" or "refresh"; workers: the threads that write the pictures.
  PngFolder(std::filesystem::path folder, std::string prefix, Enlargement enlargement = {},
            int workers = 1);
  void write(const pc::Refresh& picture, long number) override;
  void finish() override { pool_.finish(); }

 private:
  std::filesystem::path folder_;
  std::string prefix_;
  Enlargement enlargement_;
  OrderedPool pool_;  // last: its jobs use the members above
};

// Writes one picture as a paletted PNG; throws std::runtime_error naming the file on failure.
void write_png(const std::filesystem::path& file, const pc::Refresh& picture,
               Enlargement enlargement = {});
// The same into a file not yet committed; closes it.
void write_png(files::ReplacingFile& out, const pc::Refresh& picture, Enlargement enlargement = {});

}  // namespace quor::host
