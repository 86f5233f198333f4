#include "host/options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

namespace quor::host {

Options parse_command_line(int argc, char** argv) {
  Options o;
  CLI::App app{"Quor: a VGA demo. Plays Quor.inf from the current folder until a key is pressed.",
               "quor"};
  app.set_version_flag("--version", std::string("quor ") + QUOR_VERSION);
  auto* record = app.add_option("--record", o.record,
                                "Write pictures instead of opening a window: a folder receives "
                                "frame-00001.png, ...")
                     ->type_name("PATH");
  app.add_option("--frames", o.frames,
                 "End after frame N (with --record, default: one pass of the crawl)")
      ->type_name("N")
      ->check(CLI::Range(1L, 100'000'000L));
  app.add_option("--from", o.from, "With --record: play frames before N but do not write them")
      ->type_name("N")
      ->check(CLI::Range(1L, 100'000'000L))
      ->needs(record);
  app.add_flag("--every-refresh", o.every_refresh,
               "With --record: write all 70.086 refreshes per second, not one per frame")
      ->needs(record);
  app.add_option("--scale", o.scale, "Window size: 320x200 shown as N x (320x240)")
      ->type_name("N")
      ->check(CLI::Range(1, 16))
      ->excludes(record);
  app.add_flag("--fullscreen", o.fullscreen, "Desktop full screen")->excludes(record);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::exit(app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    std::exit(app.exit(e));
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    std::exit(2);
  }
  return o;
}

}  // namespace quor::host
