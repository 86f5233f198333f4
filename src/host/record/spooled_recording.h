#pragma once
// A recording encoded as a whole once the last picture is in, as the GIF and the animated PNG
// are: the pictures wait in a spool, each with the colours it shows, so that the file's table
// is made of the colours of the whole run; then every picture, with the one before, is made
// into its bytes of the file. Workers do the packing and the making; what they make is written
// in order, so that the file is the same for any number of workers.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "capture/colours.h"
#include "files/replacing_file.h"
#include "host/record/ordered_pool.h"
#include "host/record/picture_sink.h"
#include "host/record/picture_spool.h"
#include "machine/refresh.h"

namespace quor::host {

class SpooledRecording {
 public:
  // The colours a picture shows, found on a worker from it and the one before (null: the first).
  using Colours = std::function<std::vector<capture::Rgb>(const pc::Refresh* previous,
                                                          const pc::Refresh& picture)>;
  // Takes in a picture's colours, in the recording's order.
  using Keep = std::function<void(const std::vector<capture::Rgb>&)>;
  // Gives a picture's bytes in the file, in the recording's order.
  using Bytes = std::function<std::vector<std::uint8_t>()>;
  // Made on a worker from a picture and the one before (null: the first).
  using Encode = std::function<Bytes(const pc::Refresh* previous, const pc::Refresh& picture)>;

  // Creates the file's temporary and the spool at once, so that an unwritable path fails
  // before the demo runs; throws std::runtime_error naming the file.
  SpooledRecording(const std::filesystem::path& file, int workers, Colours colours, Keep keep);

  void write(const pc::Refresh& picture);
  // Once, after the last picture: waits for every colour to be kept; the pictures written.
  // Throws std::runtime_error naming the file when there was none.
  std::int64_t end_pictures();
  void put(std::span<const std::uint8_t> bytes);
  // Every picture of the spool through `encode`, into the file; `encoded` hears the pictures
  // in the file so far, from none.
  void encode(const Encode& encode, const PictureSink::Encoded& encoded);
  // Puts the file in place; its size.
  std::uintmax_t commit();

 private:
  files::ReplacingFile file_;
  PictureSpool spool_;
  Colours colours_;
  Keep keep_;
  std::shared_ptr<const pc::Refresh> last_;  // the picture written before
  std::int64_t encoded_ = 0;
  OrderedPool pool_;  // last: its jobs use the members above
};

}  // namespace quor::host
