#include "web/page_front_end.h"

#include <emscripten.h>

#include <array>

#include "capture/colours.h"

// The page's side of the front end: page.js hangs these handlers on the module.
// clang-format off
EM_JS(void, page_mode_set, (int mode, int cursor_column, int cursor_row), {
  Module.quor_page.mode_set(mode, cursor_column, cursor_row);
});
// frame: the frame ends before it was composed; number: the refresh's since the mode set.
EM_JS(void, page_refresh, (const std::uint32_t* rgba, int start_address, int frame, double number), {
  Module.quor_page.refresh(new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4), start_address,
                           frame, number);
});
EM_JS(int, page_next_keystroke, (), {
  return Module.quor_page.next_keystroke();
});
EM_JS(void, page_exit, (int code), {
  Module.quor_page.exit(code);
});
// clang-format on

namespace quor::web {

PageFrontEnd::PageFrontEnd(const session::DemoSession& session, pc::Machine& machine,
                           Playback& playback)
    : session_(session),
      machine_(machine),
      playback_(playback),
      rgba_(pc::screen_width * pc::screen_height) {}

void PageFrontEnd::mode_set(pc::VideoMode mode) {
  // The text screen is blank after a mode set; only its cursor has something to show.
  page_mode_set(static_cast<int>(mode), machine_.cursor_column(), machine_.cursor_row());
}

void PageFrontEnd::refresh(const pc::Refresh& picture) {
  const std::array<std::uint32_t, 256> colours = capture::DacColours(picture.dac).rgba_bytes();
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) rgba_[i] = colours[picture.pixels[i]];
  const long frame = session_.frames();
  playback_.shown(picture, frame);
  page_refresh(rgba_.data(), picture.start_address, static_cast<int>(frame),
               static_cast<double>(picture.number));
}

void PageFrontEnd::keyboard_poll() {
  for (int key = page_next_keystroke(); key >= 0; key = page_next_keystroke()) {
    machine_.keyboard().push(static_cast<pc::Keystroke>(key));
  }
}

void report_exit(int code) {
  page_exit(code);
}

}  // namespace quor::web
