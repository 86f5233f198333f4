/*
 * Hands each picture to the spooled recording, which passes colours back to the assembly. finish()
 * then puts the start, the images and the end into the file in that order, and commits it.
 */
#include "host/record/gif_writer.h"

namespace quor::host {

GifWriter::GifWriter(std::filesystem::path file, capture::PictureTiming timing,
                     capture::Enlargement enlargement, int workers)
    : assembly_(timing, enlargement),
      recording_(
          file, workers, capture::GifAssembly::colours,
          [this](const std::vector<capture::Rgb>& colours) { assembly_.add_colours(colours); }) {}

void GifWriter::write(const pc::Refresh& picture, long) {
  recording_.write(picture);
}

void GifWriter::finish(const Encoded& encoded) {
  recording_.end_pictures();
  recording_.put(assembly_.start());
  recording_.encode(
      [this](const pc::Refresh* before, const pc::Refresh& picture) {
        // Each worker with tables of its own.
        thread_local capture::LzwEncoder lzw;
        auto image =
            std::make_shared<const capture::GifImage>(assembly_.image(before, picture, lzw));
        // Shared, so that the closure can be copied without copying the image; next() waits until
        // the closure is called.
        return [this, image] { return assembly_.next(*image); };
      },
      encoded);
  recording_.put(capture::GifAssembly::end());
  size_ = recording_.commit();
}

}  // namespace quor::host
