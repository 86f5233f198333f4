#pragma once
// Recording to a folder of 8-bit paletted PNGs: the pixel is the VGA colour index, PLTE the
// 256 DAC entries.

#include <filesystem>
#include <string>

#include "files/replacing_file.h"
#include "host/record/picture_sink.h"

namespace quor::host {

class PngFolder final : public PictureSink {
 public:
  // prefix: "frame" or "refresh".
  PngFolder(std::filesystem::path folder, std::string prefix);
  void write(const pc::Refresh& picture, long number) override;
  void finish() override {}

 private:
  std::filesystem::path folder_;
  std::string prefix_;
};

// Writes one picture as a paletted PNG; throws std::runtime_error naming the file on failure.
void write_png(const std::filesystem::path& file, const pc::Refresh& picture);
// The same into a file not yet committed; closes it.
void write_png(files::ReplacingFile& out, const pc::Refresh& picture);

}  // namespace quor::host
