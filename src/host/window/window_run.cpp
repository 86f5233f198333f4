#include "host/window/window_run.h"

#include "driver/quor.h"
#include "host/window/window.h"
#include "machine/machine.h"

namespace quor::host {

int play_in_window(const Options& options, std::span<const Byte> resource_file) {
  VideoSubsystem video;
  StopSignals signals;
  auto wall_time = std::make_unique<PausableTime>(pc::make_wall_time());
  PausableTime& time = *wall_time;
  pc::Machine machine(std::move(wall_time));
  pc::install(machine);
  Window window({options.scale, options.fullscreen, options.frames}, machine.keyboard(), signals,
                time);
  machine.attach(&window);
  try {
    return quor_main(resource_file);
  } catch (const RunEnded& ended) {
    return ended.exit_code;
  }
}

}  // namespace quor::host
