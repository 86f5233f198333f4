#include "web/page_run.h"

#include "resources/loadvar.h"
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

namespace quor::web {

int run_page(PageInspector* inspector, int argc, char** argv) {
  const auto bytes = read_demo_file(argc > 1 ? argv[1] : resource_file_name);
  if (!bytes) {
    report_exit(1);
    return 1;
  }
  Playback playback;
  session::DemoSession session(make_browser_time(playback));
  session::Timeline timeline(session, snapshot_memory);
  playback.start(timeline, session, inspector);
  PageFrontEnd page(session, session.machine(), playback);
  session.attach(&page);
  session.on_frame_end([&timeline](long) { timeline.frame_ended(); });
  const int code = session.run(*bytes);
  report_exit(code);
  return code;
}

}  // namespace quor::web
