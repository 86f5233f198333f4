#pragma once
// A video of some frames of the demo, made in the page's worker from the pictures that
// quor --record hands its video encoder: each frame's picture scaled to the video's size as the
// window scales it (capture/video_scaler.h), at its exact time (capture/picture_timing.h). The
// browser's encoder and the muxer do the rest (web/export_worker.js); the run waits for them
// whenever they have enough in hand.

#include <span>

#include "capture/scaling.h"
#include "core/types.h"
#include "web/frame_range.h"

namespace quor::web {

// The demo's exit code.
int export_video(std::span<const Byte> resource_file, FrameRange range, capture::Size size);

}  // namespace quor::web
