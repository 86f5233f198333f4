#pragma once
// An animated GIF of some frames of the demo, made in the page's worker byte for byte as
// quor --record makes it (capture/gif_assembly.h). No picture is kept: the run plays once for
// the pictures' colours and then, from a snapshot of the first frame taken, once more for their
// images, which go out as they are made.

#include <span>

#include "capture/enlargement.h"
#include "core/types.h"
#include "web/export_output.h"
#include "web/frame_range.h"

namespace quor::web {

// The demo's exit code.
int export_gif(std::span<const Byte> resource_file, FrameRange range,
               capture::Enlargement enlargement, ExportOutput& out);

}  // namespace quor::web
