// What the page asks of the demo's module at any time, also of an instance that never runs the
// demo: the keystroke of a key, how much of a resource file the demo's check reads, how many
// frames one pass of the crawl takes, the last frame one may ask for, the sizes a recording
// takes, and the keystroke that ends the demo as a key would (a tap on a touch screen). Plain C
// functions, so that neither waits on the ASYNCIFY'd demo.

#include <emscripten.h>

#include "capture/recording_size.h"
#include "keys/bios_keystroke.h"
#include "machine/keyboard.h"
#include "resources/resource_check.h"
#include "session/frame_limit.h"
#include "session/one_pass.h"

extern "C" {

// code: the key's KeyboardEvent.code; the rest: whether each modifier is held or lock on. The
// keystroke, or -1 for none.
EMSCRIPTEN_KEEPALIVE int quor_keystroke(const char* code, int shift, int ctrl, int alt,
                                        int caps_lock, int num_lock) {
  quor::keys::KeyState state;
  state.shift = shift != 0;
  state.ctrl = ctrl != 0;
  state.alt = alt != 0;
  state.caps_lock = caps_lock != 0;
  state.num_lock = num_lock != 0;
  const auto keystroke = quor::keys::bios_keystroke(code, state);
  return keystroke ? *keystroke : -1;
}

// The longest playable file and one byte more, which tells the check that a file is longer.
EMSCRIPTEN_KEEPALIVE int quor_resource_read_limit() {
  return static_cast<int>(quor::max_resource_bytes + 1);
}

// The frames of one pass of the crawl over a file of this many bytes: the timeline's length.
EMSCRIPTEN_KEEPALIVE int quor_one_pass(int resource_bytes) {
  return static_cast<int>(quor::session::one_pass(resource_bytes));
}

// The last frame that the timeline goes to and an export ends after, as quor --from and --frames
// take them.
EMSCRIPTEN_KEEPALIVE int quor_largest_frame() {
  return static_cast<int>(quor::session::largest_frame);
}

// Whether a recording takes pictures of width x height: exact (a GIF, PNG) or a video.
EMSCRIPTEN_KEEPALIVE int quor_recording_takes(int width, int height, int exact) {
  return quor::capture::recording_takes({width, height}, exact != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int quor_end_keystroke() {
  return quor::pc::end_keystroke;
}

}  // extern "C"
