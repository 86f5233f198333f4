#include "host/record/gif_writer.h"

#include <stdexcept>
#include <string>

namespace quor::host {

GifWriter::GifWriter(std::filesystem::path file, capture::PictureTiming timing,
                     capture::Enlargement enlargement, int workers)
    : file_(file), spool_(file), assembly_(timing, enlargement), pool_(workers) {}

void GifWriter::fail(const char* what) const {
  throw std::runtime_error(file_.target().string() + ": " + what);
}

void GifWriter::put(std::span<const std::uint8_t> bytes) {
  file_.write(bytes.data(), bytes.size());
}

void GifWriter::write(const pc::Refresh& picture, long) {
  auto current = std::make_shared<const pc::Refresh>(picture);
  pool_.add([this, previous = last_, current] {
    auto packed = std::make_shared<const PictureSpool::Packed>(spool_.pack(*current));
    auto colours = std::make_shared<const std::vector<capture::Rgb>>(
        capture::GifAssembly::colours(previous.get(), *current));
    return [this, packed, colours] {
      spool_.append(*packed);
      assembly_.add_colours(*colours);
    };
  });
  last_ = std::move(current);
}

void GifWriter::put_image(const capture::GifImage& image, const Encoded& encoded) {
  put(assembly_.next(image));
  if (encoded) encoded(assembly_.images(), spool_.size());
}

void GifWriter::finish(const Encoded& encoded) {
  pool_.finish();
  last_.reset();
  if (spool_.size() == 0) fail("no picture to record");
  put(assembly_.start());
  spool_.rewind();
  if (encoded) encoded(0, spool_.size());
  std::shared_ptr<const PictureSpool::Packed> previous;
  for (;;) {
    auto packed = std::make_shared<PictureSpool::Packed>();
    if (!spool_.next(*packed)) break;
    pool_.add([this, previous, packed, &encoded] {
      // Heap-held: a picture is too big for every stack.
      const auto before = previous ? std::make_unique<pc::Refresh>() : nullptr;
      const auto picture = std::make_unique<pc::Refresh>();
      if (previous) spool_.unpack(*previous, *before);
      spool_.unpack(*packed, *picture);
      // Each worker with tables of its own.
      thread_local capture::LzwEncoder lzw;
      auto image =
          std::make_shared<const capture::GifImage>(assembly_.image(before.get(), *picture, lzw));
      return OrderedPool::Delivery([this, image, &encoded] { put_image(*image, encoded); });
    });
    previous = std::move(packed);
  }
  pool_.finish();
  put(capture::GifAssembly::end());
  file_.commit();
  std::error_code unknown;
  size_ = std::filesystem::file_size(file_.target(), unknown);
}

}  // namespace quor::host
