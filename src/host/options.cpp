#include "host/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

#include "host/record/recording_kind.h"

namespace quor::host {

namespace {

// WxH with even sides (what yuv420p needs) from 2x2 up to 7680x4320.
CLI::Validator video_size_check() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        int w = 0, h = 0;
        char rest = 0;
        if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 2 || h < 2 ||
            w > 7680 || h > 4320 || w % 2 != 0 || h % 2 != 0) {
          return "expected WxH with even W from 2 to 7680 and even H from 2 to 4320, as 1280x960";
        }
        return {};
      },
      "WxH");
}

}  // namespace

Options parse_command_line(int argc, char** argv) {
  Options o;
  CLI::App app{"Quor: a VGA demo. Plays Quor.inf from the current folder until a key is pressed.",
               "quor"};
  app.set_version_flag("--version", std::string("quor ") + QUOR_VERSION);
  auto* record = app.add_option("--record", o.record,
                                "Write pictures instead of opening a window: PATH.gif is an "
                                "animated GIF, PATH.mp4, .webm or .mkv a video (through ffmpeg), "
                                "anything else a folder that receives frame-00001.png, ...")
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
  std::string video_size;
  app.add_option("--video-size", video_size,
                 "With --record to a video: its size in pixels, the picture enlarged to it with "
                 "nearest neighbour (default: 1280x960)")
      ->type_name("WxH")
      ->check(video_size_check())
      ->needs(record);
  app.add_flag("--quiet", o.quiet, "With --record: no progress line")->needs(record);
  app.add_option("--jobs", o.jobs,
                 "With --record: encode on N workers (default: one for each processor this "
                 "process may use)")
      ->type_name("N")
      ->check(CLI::Range(1, 1024))
      ->needs(record);
  app.add_option("--scale", o.scale, "Window size: 320x200 shown as N x (320x240)")
      ->type_name("N")
      ->check(CLI::Range(1, 16))
      ->excludes(record);
  app.add_flag("--fullscreen", o.fullscreen, "Desktop full screen")->excludes(record);
  try {
    app.parse(argc, argv);
    if (!video_size.empty() && recording_kind(*o.record) != RecordingKind::video) {
      throw CLI::ValidationError("--video-size",
                                 "only a .mp4, .webm or .mkv recording has a video size");
    }
  } catch (const CLI::CallForHelp& e) {
    std::exit(app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    std::exit(app.exit(e));
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    std::exit(2);
  }
  if (!video_size.empty()) {
    std::sscanf(video_size.c_str(), "%dx%d", &o.video_width, &o.video_height);
  }
  return o;
}

}  // namespace quor::host
