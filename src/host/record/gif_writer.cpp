#include "host/record/gif_writer.h"

#include <stdexcept>
#include <string>

#include "capture/gif_file.h"

namespace quor::host {

GifWriter::GifWriter(std::filesystem::path file, PictureTiming timing,
                     capture::Enlargement enlargement, int workers)
    : file_(file), timing_(timing), enlargement_(enlargement), spool_(file), pool_(workers) {}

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
    // Every colour shown is in some image's area.
    auto changed = std::make_shared<const std::vector<capture::Rgb>>(
        capture::changed_colours(previous.get(), *current));
    return [this, packed, changed] {
      spool_.append(*packed);
      colours_.add(*changed);
    };
  });
  last_ = std::move(current);
}

void GifWriter::put_image(const capture::GifImage& image, const Encoded& encoded) {
  ++pictures_;
  const int delay = static_cast<int>(timing_.end_in_centiseconds(pictures_) -
                                     timing_.end_in_centiseconds(pictures_ - 1));
  put(capture::gif_image_control(delay, image.transparent));
  put(image.bytes);
  if (encoded) encoded(pictures_, spool_.size());
}

void GifWriter::finish(const Encoded& encoded) {
  pool_.finish();
  last_.reset();
  if (spool_.size() == 0) fail("no picture to record");
  global_.emplace(colours_.table());
  put(capture::gif_start(pc::screen_width * enlargement_.x, pc::screen_height * enlargement_.y,
                         global_->table));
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
      auto image = std::make_shared<const capture::GifImage>(
          capture::encode_image(before.get(), *picture, *global_, enlargement_, lzw));
      return OrderedPool::Delivery([this, image, &encoded] { put_image(*image, encoded); });
    });
    previous = std::move(packed);
  }
  pool_.finish();
  put(std::span(&capture::gif_trailer, 1));
  file_.commit();
  std::error_code unknown;
  size_ = std::filesystem::file_size(file_.target(), unknown);
}

}  // namespace quor::host
