/*
 * Records in two passes that share one pool of workers. As pictures arrive, write() queues jobs
 * that pack them and find their colours, and the deliveries fill the spool and feed keep_.
 * end_pictures() must drain that pass before encode() rewinds the spool and queues the second,
 * which makes the file's bytes. commit() comes last.
 */
#include "host/record/spooled_recording.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace quor::host {

SpooledRecording::SpooledRecording(const std::filesystem::path& file, int workers, Colours colours,
                                   Keep keep)
    : file_(file),
      spool_(file),
      colours_(std::move(colours)),
      keep_(std::move(keep)),
      pool_(workers) {}

void SpooledRecording::write(const pc::Refresh& picture) {
  // Copied because the job may read it after write() returns; the same copy then serves the next
  // job as its previous picture.
  auto current = std::make_shared<const pc::Refresh>(picture);
  pool_.add([this, previous = last_, current] {
    auto packed = std::make_shared<const PictureSpool::Packed>(spool_.pack(*current));
    auto colours =
        std::make_shared<const std::vector<capture::Rgb>>(colours_(previous.get(), *current));
    return [this, packed, colours] {
      spool_.append(*packed);
      keep_(*colours);
    };
  });
  last_ = std::move(current);
}

std::int64_t SpooledRecording::end_pictures() {
  // Drained before the size is read, as a picture still being packed is not yet in the spool.
  pool_.finish();
  last_.reset();
  if (spool_.size() == 0) {
    throw std::runtime_error(file_.target().string() + ": no picture to record");
  }
  return spool_.size();
}

void SpooledRecording::put(std::span<const std::uint8_t> bytes) {
  file_.write(bytes.data(), bytes.size());
}

void SpooledRecording::encode(const Encode& encode, const PictureSink::Encoded& encoded) {
  spool_.rewind();
  if (encoded) encoded(0, spool_.size());
  std::shared_ptr<const PictureSpool::Packed> previous;
  for (;;) {
    auto packed = std::make_shared<PictureSpool::Packed>();
    if (!spool_.next(*packed)) break;
    // The job holds its own copy of `encode`: a failure may leave it running after this returns.
    pool_.add([this, encode, previous, packed, &encoded] {
      // Heap-held: a picture is too big for every stack.
      const auto before = previous ? std::make_unique<pc::Refresh>() : nullptr;
      const auto picture = std::make_unique<pc::Refresh>();
      if (previous) spool_.unpack(*previous, *before);
      spool_.unpack(*packed, *picture);
      // The capture runs encode() here on the worker, while bytes() waits for the delivery, so it
      // may depend on what earlier pictures gave.
      return OrderedPool::Delivery([this, bytes = encode(before.get(), *picture), &encoded] {
        put(bytes());
        ++encoded_;
        if (encoded) encoded(encoded_, spool_.size());
      });
    });
    previous = std::move(packed);
  }
  pool_.finish();
}

std::uintmax_t SpooledRecording::commit() {
  file_.commit();
  // With an error code, a failed size query does not throw once the file is in place.
  std::error_code unknown;
  return std::filesystem::file_size(file_.target(), unknown);
}

}  // namespace quor::host
