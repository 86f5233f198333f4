#pragma once
// The browser's clock as the raster clock's time source.

#include <memory>

#include "machine/time_source.h"
#include "web/playback.h"

namespace quor::web {

// Paces the machine by the browser's high-resolution clock, not by its animation frames, and
// hands control back to the browser while it waits, so the page paints and takes keys; races
// while the playback is on its way to a frame, and holds while it is paused.
std::unique_ptr<pc::TimeSource> make_browser_time(Playback& playback);

}  // namespace quor::web
