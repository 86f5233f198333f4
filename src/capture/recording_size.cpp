#include "capture/recording_size.h"

#include "capture/enlargement.h"

namespace quor::capture {

bool recording_takes(Size size, bool exact) {
  const bool even = size.w >= 2 && size.h >= 2 && size.w <= largest_recording.w &&
                    size.h <= largest_recording.h && size.w % 2 == 0 && size.h % 2 == 0;
  return even && (!exact || whole_enlargement(size.w, size.h).has_value());
}

}  // namespace quor::capture
