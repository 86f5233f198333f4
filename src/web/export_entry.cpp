// The page's exports, each run on an instance of the module of its own in a worker
// (web/export_worker.js), which writes Quor.inf into the current folder first: the demo plays on
// the virtual clock, as a recording does, while the page's own run goes on.

#include <emscripten.h>

#include <cstdio>

#include "capture/enlargement.h"
#include "capture/recording_size.h"
#include "resources/loadvar.h"
#include "session/frame_limit.h"
#include "web/demo_file.h"
#include "web/export_output.h"
#include "web/gif_export.h"
#include "web/video_export.h"

namespace {

// The exit code of a request that a recording would refuse, said on stderr.
constexpr int usage_error = 2;

bool range_fits(int from, int to) {
  if (from >= 1 && to >= from && to <= quor::session::largest_frame) return true;
  std::fprintf(stderr,
               "quor: frames %d to %d: the first is 1 or more, the last no earlier and at most "
               "%ld\n",
               from, to, quor::session::largest_frame);
  return false;
}

}  // namespace

extern "C" {

// An animated GIF of frames from..to at width x height, its bytes to the worker; the demo's exit
// code.
EMSCRIPTEN_KEEPALIVE int quor_export_gif(int from, int to, int width, int height) {
  if (!range_fits(from, to)) return usage_error;
  const auto enlargement = quor::capture::whole_enlargement(width, height);
  if (!enlargement || !quor::capture::recording_takes({width, height}, true)) {
    std::fprintf(stderr, "quor: %dx%d: a GIF keeps every pixel exact, so its size is %s\n", width,
                 height, quor::capture::recording_sizes_text(true).c_str());
    return usage_error;
  }
  const auto bytes = quor::web::read_demo_file(quor::resource_file_name);
  if (!bytes) return 1;
  quor::web::ExportOutput out;
  return quor::web::export_gif(*bytes, {from, to}, *enlargement, out);
}

// A video of frames from..to at width x height, its pictures to the worker's encoder; the demo's
// exit code.
EMSCRIPTEN_KEEPALIVE int quor_export_video(int from, int to, int width, int height) {
  if (!range_fits(from, to)) return usage_error;
  if (!quor::capture::recording_takes({width, height}, false)) {
    std::fprintf(stderr, "quor: %dx%d: a video's size has %s\n", width, height,
                 quor::capture::recording_sizes_text(false).c_str());
    return usage_error;
  }
  const auto bytes = quor::web::read_demo_file(quor::resource_file_name);
  if (!bytes) return 1;
  return quor::web::export_video(*bytes, {from, to}, {width, height});
}

}  // extern "C"
