#pragma once
// The sizes a recording's pictures take, for every front end that records: even sides (what
// 4:2:0 video needs) from 2x2 up to 7680x4320; the exact kinds, which keep every pixel's colour,
// only whole multiples of 320x200 per side (enlargement.h).

#include <string>

#include "capture/scaling.h"

namespace quor::capture {

constexpr Size largest_recording{7680, 4320};

bool recording_takes(Size size, bool exact);

// The sizes recording_takes allows, in the words of a refusal: "a whole multiple of 320x200 per
// side, ..." for the exact kinds, "even sides, from 2x2 up to ..." for the others.
std::string recording_sizes_text(bool exact);

}  // namespace quor::capture
