/*
 * Ties the clock, the demo session and the window together and runs the demo until it ends.
 */
#include "host/window/window_run.h"

#include "host/window/window.h"
#include "session/demo_session.h"

namespace quor::host {

int play_in_window(const Options& options, std::span<const Byte> resource_file) {
  // Declared first so that it goes last: the window must be destroyed before SDL shuts down.
  VideoSubsystem video;
  StopSignals signals;
  auto wall_time = std::make_unique<PausableTime>(pc::make_wall_time());
  // Taken before the move below empties wall_time.
  PausableTime& time = *wall_time;
  session::DemoSession session(std::move(wall_time));
  Window window({options.scale, options.fullscreen, options.inspect}, &session,
                session.machine().keyboard(), signals, time);
  session.attach(&window);
  session.end_after(options.frames.value_or(0));
  try {
    return session.run(resource_file);
  } catch (const RunEnded& ended) {
    return ended.exit_code;
  }
}

}  // namespace quor::host
