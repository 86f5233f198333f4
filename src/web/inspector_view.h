#pragma once
// The inspector's panel in the page: drawn only while it is open, from the session as it stands
// then: playing, once a demo frame (its pace: both refreshes of a frame show the same page);
// paused, after each refresh a step shows, held there; and on each move of the pointer.

#include <optional>

#include "inspect/panel.h"
#include "session/demo_session.h"

namespace quor::web {

class InspectorView {
 public:
  void open(bool on);
  // The pointer over the panel, in its pixels; off it, none.
  void point(std::optional<inspect::Point> pointer);
  // A refresh shown after `frame` frame ends: drawn at the next draw_if_due if it is of another
  // frame, or if every refresh counts (paused).
  void shown(long frame, bool every_refresh);
  void draw_if_due(const session::DemoSession& session);
  // The view named as a PNG, to the page; no bytes for a name the panel lacks or a panel never
  // opened.
  void png(const session::DemoSession& session, std::string_view view);

 private:
  bool open_ = false;
  bool due_ = false;
  long drawn_frame_ = -1;
  std::optional<inspect::Point> pointer_;
  std::optional<inspect::Panel> panel_;  // made when first opened
};

}  // namespace quor::web
