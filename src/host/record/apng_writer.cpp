#include "host/record/apng_writer.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "capture/gif_image.h"

namespace quor::host {

ApngWriter::ApngWriter(std::filesystem::path file, capture::PictureTiming timing,
                       capture::Enlargement enlargement, int workers)
    : file_(file), timing_(timing), enlargement_(enlargement), spool_(file), pool_(workers) {}

void ApngWriter::fail(const char* what) const {
  throw std::runtime_error(file_.target().string() + ": " + what);
}

void ApngWriter::put(std::span<const std::uint8_t> bytes) {
  file_.write(bytes.data(), bytes.size());
}

void ApngWriter::write(const pc::Refresh& picture, long) {
  auto current = std::make_shared<const pc::Refresh>(picture);
  pool_.add([this, previous = last_, current] {
    auto packed = std::make_shared<const PictureSpool::Packed>(spool_.pack(*current));
    // Every colour shown is in some frame's area, as in some GIF image's.
    auto changed = std::make_shared<const std::vector<capture::Rgb>>(
        capture::changed_colours(previous.get(), *current));
    return [this, packed, changed] {
      spool_.append(*packed);
      colours_.add(*changed);
    };
  });
  last_ = std::move(current);
}

void ApngWriter::finish(const Encoded& encoded) {
  pool_.finish();
  last_.reset();
  if (spool_.size() == 0) fail("no picture to record");
  // The table holds 256 colours at most: as many means more than a PNG's table leaves room
  // for besides the transparent entry.
  const capture::GlobalTable table = colours_.table();
  std::vector<capture::Rgb> shown(table.index.size());
  for (const auto& [colour, index] : table.index) shown[static_cast<std::size_t>(index)] = colour;
  palette_ = apng_palette(shown);
  put(apng_start(pc::screen_width * enlargement_.x, pc::screen_height * enlargement_.y,
                 spool_.size(), palette_));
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
      auto frame = std::make_shared<const ApngFrame>(
          apng_frame(before.get(), *picture, palette_, enlargement_));
      return OrderedPool::Delivery([this, frame, &encoded] {
        ++frames_;
        const auto end = [&](std::int64_t pictures) {
          return (timing_.end_in_microseconds(pictures) + 500) / 1000;
        };
        put(apng_frame_chunks(*frame, sequence_,
                              static_cast<int>(end(frames_) - end(frames_ - 1))));
        if (encoded) encoded(frames_, spool_.size());
      });
    });
    previous = std::move(packed);
  }
  pool_.finish();
  put(apng_end());
  file_.commit();
  std::error_code unknown;
  size_ = std::filesystem::file_size(file_.target(), unknown);
}

}  // namespace quor::host
