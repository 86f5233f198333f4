// The demo in a web page: the software PC with the page as its front end, on a timeline that
// the page drives. The page puts the resource file into the current folder first, so the demo
// finds it as on the PC.

#include "session/demo_session.h"
#include "session/timeline.h"
#include "web/browser_time.h"
#include "web/demo_file.h"
#include "web/page_front_end.h"
#include "web/playback.h"

namespace {

// Some 240 snapshots of about 270 KB: going back is a replay of at most an interval, which
// doubles each time they would take more, so that a long run still fits.
constexpr std::size_t snapshot_memory = std::size_t{64} << 20;

}  // namespace

int main() {
  const auto bytes = quor::web::read_demo_file();
  if (!bytes) {
    quor::web::report_exit(1);
    return 1;
  }
  quor::web::Playback playback;
  quor::session::DemoSession session(quor::web::make_browser_time(playback));
  quor::session::Timeline timeline(session, snapshot_memory);
  playback.start(timeline, session);
  quor::web::PageFrontEnd page(session, session.machine(), playback);
  session.attach(&page);
  session.on_frame_end([&timeline](long) { timeline.frame_ended(); });
  const int code = session.run(*bytes);
  quor::web::report_exit(code);
  return code;
}
