#pragma once
// Recording to a folder of 8-bit paletted PNGs: the pixel is the VGA colour index, PLTE the
// 256 DAC entries; each picture enlarged by whole numbers if asked.

#include <filesystem>
#include <string>

#include "files/replacing_file.h"
#include "host/record/enlargement.h"
#include "host/record/picture_sink.h"

namespace quor::host {

class PngFolder final : public PictureSink {
 public:
  // prefix: "frame" or "refresh".
  PngFolder(std::filesystem::path folder, std::string prefix, Enlargement enlargement = {});
  void write(const pc::Refresh& picture, long number) override;
  void finish() override {}

 private:
  std::filesystem::path folder_;
  std::string prefix_;
  Enlargement enlargement_;
};

// Writes one picture as a paletted PNG; throws std::runtime_error naming the file on failure.
void write_png(const std::filesystem::path& file, const pc::Refresh& picture,
               Enlargement enlargement = {});
// The same into a file not yet committed; closes it.
void write_png(files::ReplacingFile& out, const pc::Refresh& picture, Enlargement enlargement = {});

}  // namespace quor::host
