#pragma once
// The inspector's panel in the page: drawn only while it is open, after each refresh shown and
// on each move of the pointer, from the session as it stands then (paused: the held frame).

#include <optional>

#include "inspect/panel.h"
#include "session/demo_session.h"

namespace quor::web {

class InspectorView {
 public:
  void open(bool on);
  // The pointer over the panel, in its pixels; off it, none.
  void point(std::optional<inspect::Point> pointer);
  // Something new to show: drawn at the next draw_if_due.
  void changed() { due_ = open_; }
  void draw_if_due(const session::DemoSession& session);
  // The view named as a PNG, to the page; no bytes for a name the panel lacks or a panel never
  // opened.
  void png(const session::DemoSession& session, std::string_view view);

 private:
  bool open_ = false;
  bool due_ = false;
  std::optional<inspect::Point> pointer_;
  std::optional<inspect::Panel> panel_;  // made when first opened
};

}  // namespace quor::web
