#pragma once
// What the page's inspector asks of a run, answered only by the module built with it
// (quor-inspect, inspector_view.h), which the page loads once the inspector is first opened; the
// module that plays the demo has none, and costs the page no byte of it.

#include <optional>
#include <string_view>

#include "session/demo_session.h"

namespace quor::web {

struct PanelPoint {
  int x, y;
};

class PageInspector {
 public:
  virtual ~PageInspector() = default;
  virtual void open(bool on) = 0;
  // The pointer over the panel, in its pixels; off it, none.
  virtual void point(std::optional<PanelPoint> pointer) = 0;
  // A refresh shown after `frame` frame ends; every_refresh: each one counts (paused).
  virtual void shown(long frame, bool every_refresh) = 0;
  // Draws the panel for the page if something new is to be shown.
  virtual void draw_if_due(const session::DemoSession& session) = 0;
  // The view named as a PNG, to the page.
  virtual void png(const session::DemoSession& session, std::string_view view) = 0;
};

}  // namespace quor::web
