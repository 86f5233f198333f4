#include "host/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "capture/enlargement.h"
#include "host/record/recording_kind.h"
#include "resources/printable_text.h"

namespace quor::host {

namespace {

// WxH with even sides (what yuv420p needs) from 2x2 up to 7680x4320; nothing otherwise, also
// for sides too large for any integer.
std::optional<PictureSize> parse_size(std::string_view text) {
  PictureSize size;
  const char* end = text.data() + text.size();
  const auto [x, width_error] = std::from_chars(text.data(), end, size.width);
  if (width_error != std::errc() || x == end || *x != 'x') return std::nullopt;
  const auto [rest, height_error] = std::from_chars(x + 1, end, size.height);
  if (height_error != std::errc() || rest != end) return std::nullopt;
  if (size.width < 2 || size.height < 2 || size.width > 7680 || size.height > 4320 ||
      size.width % 2 != 0 || size.height % 2 != 0) {
    return std::nullopt;
  }
  return size;
}

CLI::Validator size_check() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        if (!parse_size(value)) {
          return "expected WxH with even W from 2 to 7680 and even H from 2 to 4320, as 1280x960";
        }
        return {};
      },
      "WxH");
}

CLI::Validator kind_check() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        if (!recording_kind(value)) {
          return value + ": Quor does not record this kind (told by the extension); it records " +
                 recording_kinds;
        }
        return {};
      },
      "");
}

// CLI11's message and its hint to --help, in one line.
[[noreturn]] void usage_error(const CLI::ParseError& e) {
  std::fprintf(stderr, "quor: %s. Run with --help for more information.\n",
               printable(e.what()).c_str());
  std::exit(2);
}

}  // namespace

Options parse_command_line(int argc, char** argv) {
  Options o;
  CLI::App app{
      "Quor: a VGA demo. Plays FILE (Quor.inf in the current folder unless given) until "
      "a key is pressed.",
      "quor"};
  app.add_option("FILE", o.resource_file,
                 "The resource file to play (default: Quor.inf in the current folder)");
  app.set_version_flag("--version", std::string("quor ") + QUOR_VERSION);
  auto* record =
      app.add_option("--record", o.record,
                     "Write pictures instead of opening a window, to a kind told by PATH's "
                     "extension: a folder that receives frame-00001.png, ... for a PATH without "
                     "one; .gif, .apng or .webp an animated picture; .mp4, .webm or .mkv a "
                     "video; .mov or .avi a lossless video (all but the folder and the GIF "
                     "through ffmpeg)")
          ->type_name("PATH")
          ->check(kind_check());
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
  std::string size;
  app.add_option(
         "--size,--video-size", size,
         "With --record: the pictures' size. A .mp4, .webm or .mkv video takes any even size, "
         "enlarged as the window enlarges (default 1280x960); the other kinds keep "
         "every pixel exact and take whole multiples of 320x200 per side (default "
         "320x200; 1600x1200 shows 4:3 with square pixels). Every video is tagged to show at "
         "4:3")
      ->type_name("WxH")
      ->check(size_check())
      ->needs(record);
  app.add_flag("--quiet", o.quiet, "With --record: no progress line")->needs(record);
  app.add_option("--jobs", o.jobs,
                 "With --record: encode on N workers (default: one for each processor this "
                 "process may use)")
      ->type_name("N")
      ->check(CLI::Range(1, 256))
      ->needs(record);
  app.add_option("--scale", o.scale, "Window size: 320x200 shown as N x (320x240)")
      ->type_name("N")
      ->check(CLI::Range(1, 16))
      ->excludes(record);
  app.add_flag("--fullscreen", o.fullscreen, "Desktop full screen")->excludes(record);
  try {
    app.parse(argc, argv);
    if (o.record && o.record->empty()) {
      throw CLI::ValidationError("--record",
                                 std::string("the path is empty; Quor records ") + recording_kinds);
    }
    if (o.frames && o.from > *o.frames) {
      throw CLI::ValidationError("--from", "frame " + std::to_string(o.from) +
                                               " is past the last frame, --frames " +
                                               std::to_string(*o.frames));
    }
    o.size = parse_size(size);
    if (o.size && keeps_pixels_exact(*o.record) &&
        !capture::whole_enlargement(o.size->width, o.size->height)) {
      throw CLI::ValidationError(
          "--size", size + ": " + *o.record +
                        " keeps every pixel exact, so its size is a whole multiple of 320x200 "
                        "per side, as 640x400 or 1600x1200");
    }
  } catch (const CLI::CallForHelp& e) {
    std::exit(app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    std::exit(app.exit(e));
  } catch (const CLI::ParseError& e) {
    usage_error(e);
  }
  return o;
}

}  // namespace quor::host
