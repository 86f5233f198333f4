#pragma once
// The floor of the engine: the fastest recorder of the demo's own pictures. It knows each
// frame's picture already, so per frame it only clears the back page, stores each pixel that
// is not background once into its plane, and gathers the shown page into colour indices for
// each refresh it composes. The engine (the demo on the software PC) is measured against it.

#include <cstdint>
#include <span>
#include <vector>

#include "core/types.h"

namespace quor::bench {

// One frame's picture as the floor stores it: each pixel that is not background as its byte in
// the four interleaved planes (the bytes of one address side by side, as the adapter keeps
// them), counted from the page's first, in the low 24 bits, and its colour in the high 8.
using FloorFrame = std::vector<std::uint32_t>;

struct CapturedFrames {
  std::vector<FloorFrame> frames;   // frame 1 first
  std::uint32_t last_checksum = 0;  // picture_checksum of the last frame's picture
};

// Plays `resource_file` (a checked one) for `frames` frames on the software PC and keeps the
// picture of each, the first refresh that shows it, as a recording of frames does.
CapturedFrames capture_frames(std::span<const Byte> resource_file, long frames);

// Which refreshes the floor composes: one per frame from `from` on (a recording of frames and
// `--from`), or two per frame, every refresh of the run.
struct FloorSchedule {
  long from = 1;
  bool every_refresh = false;
};

// Draws the frames into two pages of the planes by turns, as the demo flips them, and gathers
// them as `schedule` says; the picture_checksum of the last picture gathered.
std::uint32_t play_floor(const std::vector<FloorFrame>& frames, FloorSchedule schedule);

std::uint32_t picture_checksum(std::span<const Byte> picture);

}  // namespace quor::bench
