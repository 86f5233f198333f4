#pragma once
// The inspector's panel in the page: drawn only while it is open, from the session as it stands
// then: playing, once a demo frame (its pace: both refreshes of a frame show the same page);
// paused, after each refresh a step shows, held there; and on each move of the pointer.

#include <optional>

#include "inspect/panel.h"
#include "session/demo_session.h"
#include "web/page_inspector.h"

namespace quor::web {

class InspectorView final : public PageInspector {
 public:
  void open(bool on) override;
  void point(std::optional<PanelPoint> pointer) override;
  // Drawn at the next draw_if_due if the refresh is of another frame, or if every refresh counts.
  void shown(long frame, bool every_refresh) override;
  void draw_if_due(const session::DemoSession& session) override;
  // No bytes for a name the panel lacks or a panel never opened.
  void png(const session::DemoSession& session, std::string_view view) override;

 private:
  bool open_ = false;
  bool due_ = false;
  long drawn_frame_ = -1;
  std::optional<inspect::Point> pointer_;
  std::optional<inspect::Panel> panel_;  // made when first opened
};

}  // namespace quor::web
