/*
 * Passes the inspector's panel to the page as pixels and text, drawing it only when something new
 * is wanted. Opening the panel, moving the pointer or showing a refresh merely marks a drawing as
 * due; draw_if_due later does the work once, however many marks came before. A PNG of a view is
 * made on request, apart from that mark.
 */
#include "web/inspector_view.h"

#include <emscripten.h>

#include <string>

// clang-format off
// The panel's pixels (R, G, B, A), its registers and facts as lines of text.
EM_JS(void, page_inspector, (const std::uint32_t* rgba, int width, int height, const char* registers,
                             const char* facts), {
  Module.quor_page.inspector(HEAPU8.slice(rgba, rgba + width * height * 4), width, height,
                             UTF8ToString(registers), UTF8ToString(facts));
});
// The names of the views the panel keeps as PNGs, one a line.
EM_JS(void, page_inspector_views, (const char* names), {
  Module.quor_page.inspector_views(UTF8ToString(names).split("\n").filter(Boolean));
});
// slice copies the bytes, because the vector that holds them is gone once InspectorView::png
// returns.
EM_JS(void, page_inspector_png, (const std::uint8_t* png, int size, const char* view), {
  Module.quor_page.inspector_png(HEAPU8.slice(png, png + size), UTF8ToString(view));
});
// clang-format on

namespace quor::web {

namespace {

std::string lines_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

void InspectorView::open(bool on) {
  open_ = on;
  if (on && !panel_) {
    panel_.emplace();
    std::string names;
    // The newline after the last name leaves an empty piece, which the page's split filters out.
    for (const char* name : inspect::view_names()) names += std::string(name) + "\n";
    page_inspector_views(names.c_str());
  }
  due_ = on;
}

void InspectorView::shown(long frame, bool every_refresh) {
  // While playing, refreshes after frames 7, 7 and 8 mark the first and third; paused, all three.
  if (open_ && (every_refresh || frame != drawn_frame_)) {
    due_ = true;
    drawn_frame_ = frame;
  }
}

void InspectorView::point(std::optional<PanelPoint> pointer) {
  pointer_ = pointer ? std::optional<inspect::Point>({pointer->x, pointer->y}) : std::nullopt;
  due_ = open_;
}

void InspectorView::draw_if_due(const session::DemoSession& session) {
  if (!due_) return;
  due_ = false;
  // due_ is set only while open, and opening makes panel_, so it exists here.
  panel_->draw(session, pointer_);
  page_inspector(panel_->rgba().data(), inspect::Panel::width, inspect::Panel::height,
                 lines_of(panel_->registers()).c_str(), lines_of(panel_->facts()).c_str());
}

void InspectorView::png(const session::DemoSession& session, std::string_view view) {
  const auto which = inspect::view_named(view);
  // No bytes: nothing to show.
  const std::vector<std::uint8_t> png =
      panel_ && which ? panel_->png(session, *which) : std::vector<std::uint8_t>{};
  // An empty result is still sent, with size 0, so the page gets an answer.
  page_inspector_png(png.data(), static_cast<int>(png.size()), std::string(view).c_str());
}

}  // namespace quor::web
