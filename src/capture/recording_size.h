#pragma once
// The sizes a recording's pictures take, for every front end that records: even sides (what
// 4:2:0 video needs) from 2x2 up to 7680x4320; the exact kinds, which keep every pixel's colour,
// only whole multiples of 320x200 per side (enlargement.h).

#include "capture/scaling.h"

namespace quor::capture {

constexpr Size largest_recording{7680, 4320};

bool recording_takes(Size size, bool exact);

}  // namespace quor::capture
