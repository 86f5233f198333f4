#include <poll.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "commands.h"
#include "demo_process.h"
#include "host/stop_signals.h"
#include "host/window/pausable_time.h"
#include "host/window/window.h"
#include "input_error.h"
#include "machine/keyboard.h"
#include "machine/time_source.h"
#include "source_watch.h"

namespace quor::inf {

namespace {

using namespace std::chrono_literals;

// The window's events are taken at least this often, also between refreshes.
constexpr int event_interval_ms = 10;
// An editor's save may come as several writes; the build waits until they have settled.
constexpr auto settle_time = 20ms;
// Polled sources are looked at this often.
constexpr auto poll_interval = 50ms;
// How long the title says a change was built.
constexpr auto rebuilt_note_time = 2s;

// The files the sources came from, by the names their errors give.
std::vector<std::string> source_files(const BuildSources& sources) {
  std::vector<std::string> files;
  for (const Source* source : {&sources.crawl, &sources.message, &sources.font, &sources.plane}) {
    if (source != &sources.message || sources.message_is_file) files.push_back(source->name);
  }
  if (sources.crawl_settings) files.push_back(sources.crawl_settings->name);
  return files;
}

// The file the sources make, once it is sound; the one line of the first mistake otherwise.
std::vector<Byte> sound_file(const BuildOptions& options) {
  const Built built = build_resource(read_build_sources(options));
  const std::string name = "the built file";
  const CheckReport report = check_resource(built.bytes, name);
  for (const CheckLine& line : report.lines) {
    if (line.fault) throw InputError(name, line.text.substr(name.size() + 2));
  }
  return built.bytes;
}

}  // namespace

int run_preview(const BuildOptions& options) {
  std::vector<Byte> file = sound_file(options);
  SourceWatch watch(source_files(read_build_sources(options)));

  host::VideoSubsystem video;
  host::StopSignals signals;
  pc::Keyboard keyboard;
  // The demo keeps its own clock in its process; a pause holds the picture and, with the
  // pipe full, the demo.
  host::PausableTime time(pc::make_wall_time());
  // The demo runs in a process of its own: nothing here for the inspector to look at.
  host::Window window({}, nullptr, keyboard, signals, time);
  window.mode_set(pc::VideoMode::graphics320x200);
  auto demo = std::make_unique<DemoProcess>(file);
  auto last_look = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::time_point> rebuilt_at;
  try {
    while (!keyboard.peek()) {
      pollfd ready[2] = {{demo ? demo->descriptor() : -1, POLLIN, 0},
                         {watch.descriptor(), POLLIN, 0}};
      poll(ready, 2, event_interval_ms);
      if (ready[0].revents != 0) {
        const auto picture = demo->next();
        if (picture) window.refresh(*picture);
        // A demo that ends on its own leaves its last picture until the next change.
        if (!picture) demo.reset();
      }
      window.keyboard_poll();
      const auto now = std::chrono::steady_clock::now();
      if (rebuilt_at && now - *rebuilt_at > rebuilt_note_time) {
        window.set_title_note("");
        rebuilt_at.reset();
      }
      if (watch.descriptor() < 0 && now - last_look < poll_interval) continue;
      last_look = now;
      if (!watch.changed()) continue;
      std::this_thread::sleep_for(settle_time);
      watch.changed();
      try {
        file = sound_file(options);
      } catch (const InputError& e) {
        std::cerr << e.what() << "\n";
        // What plays is the last demo that built, until a source builds again.
        window.set_title_note(std::string("last good build: ") + e.what());
        rebuilt_at.reset();
        continue;
      }
      window.set_title_note("rebuilt");
      rebuilt_at = std::chrono::steady_clock::now();
      // The old run goes first, so that the new one holds nothing of it.
      demo.reset();
      demo = std::make_unique<DemoProcess>(file);
    }
  } catch (const host::RunEnded& ended) {
    return ended.exit_code;
  }
  window.mode_set(pc::VideoMode::text80x25);
  return 0;
}

}  // namespace quor::inf
