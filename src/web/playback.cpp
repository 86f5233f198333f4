#include "web/playback.h"

#include <emscripten.h>

#include <string_view>
#include <vector>

#include "capture/png_encoder.h"

// clang-format off
// The page's next command into kind (its name), frame (or x), y and view; 0 when there is none.
EM_JS(int, page_take_command, (char* kind, int kind_size, int* frame, int* y, char* view, int view_size), {
  const command = Module.quor_page.take_command();
  if (!command) return 0;
  stringToUTF8(command.kind, kind, kind_size);
  HEAP32[frame >> 2] = command.frame || 0;
  HEAP32[y >> 2] = command.y || 0;
  stringToUTF8(command.view || "", view, view_size);
  return 1;
});
// The PNG of the refresh shown, and the frame ends before it.
EM_JS(void, page_png, (const std::uint8_t* png, int size, int frame), {
  Module.quor_page.png(HEAPU8.slice(png, png + size), frame);
});
// clang-format on

namespace quor::web {

void Playback::take_commands() {
  char buffer[16];
  char view[16];
  int frame = 0;
  int y = 0;
  while (page_take_command(buffer, sizeof buffer, &frame, &y, view, sizeof view) != 0) {
    const std::string_view kind = buffer;
    if (kind == "pause") {
      paused_ = true;
    } else if (kind == "play") {
      paused_ = false;
    } else if (kind == "seek") {
      seek(frame);
    } else if (kind == "step-frame") {
      // From the frame shown: one on or back.
      seek(shown_frame_ + frame);
    } else if (kind == "step-refresh") {
      owed_ = true;
    } else if (kind == "png") {
      // As the window's screenshot: the refresh on screen, 320x200.
      const std::vector<std::uint8_t> png = capture::encode_png(*shown_);
      page_png(png.data(), static_cast<int>(png.size()), static_cast<int>(shown_frame_));
    } else if (!inspector_) {
      // The inspector's commands, in the module without it.
    } else if (kind == "inspect") {
      inspector_->open(frame != 0);
    } else if (kind == "point") {
      // Off the panel the page sends a negative x.
      inspector_->point(frame < 0 ? std::nullopt : std::optional<PanelPoint>({frame, y}));
    } else if (kind == "inspect-png") {
      inspector_->png(*session_, view);
    }
  }
  if (inspector_) inspector_->draw_if_due(*session_);
}

void Playback::seek(long frame) {
  if (!timeline_) return;
  timeline_->seek(frame);
  owed_ = true;
}

void Playback::shown(const pc::Refresh& picture, long frame) {
  *shown_ = picture;
  shown_frame_ = frame;
  owed_ = false;
  if (inspector_) inspector_->shown(frame, paused_);
}

}  // namespace quor::web
