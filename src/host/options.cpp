/*
 * Turns the command line into an Options value and builds the help from the same tables of kinds
 * and keys that the rest of the program uses. Validators judge the text of --record and --size
 * while CLI11 parses; the checks that need the whole command line, such as whether a size suits
 * the kind, run after parsing. Errors of both sorts are CLI::ParseError exceptions, which one
 * handler turns into a single line and exit code 2. The size is therefore parsed twice, once to
 * refuse bad text and once for its value.
 */
#include "host/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "capture/recording_size.h"
#include "core/version.h"
#include "host/record/recording_kind.h"
#include "host/window/window_keys.h"
#include "resources/printable_text.h"
#include "session/frame_limit.h"

namespace quor::host {

namespace {

// WxH of a size that some kind of recording takes (capture/recording_size.h); nothing
// otherwise, also for sides too large for any integer.
std::optional<PictureSize> parse_size(std::string_view text) {
  PictureSize size;
  const char* end = text.data() + text.size();
  const auto [x, width_error] = std::from_chars(text.data(), end, size.width);
  // Text such as "640" stops at the end, which has to be ruled out before *x is read.
  if (width_error != std::errc() || x == end || *x != 'x') return std::nullopt;
  const auto [rest, height_error] = std::from_chars(x + 1, end, size.height);
  // The height must use up the text, so "640x400p" is refused rather than read as 640x400.
  if (height_error != std::errc() || rest != end) return std::nullopt;
  if (!capture::recording_takes({size.width, size.height}, false)) return std::nullopt;
  return size;
}

CLI::Validator size_check() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        // CLI11 takes a returned text as the error and an empty one as acceptance.
        if (!parse_size(value)) {
          return "expected WxH with even W from 2 to " +
                 std::to_string(capture::largest_recording.w) + " and even H from 2 to " +
                 std::to_string(capture::largest_recording.h) + ", as 1280x960";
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
                 recording_kinds_text();
        }
        return {};
      },
      "");
}

// "a, b and c".
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // With two items the first separator is already the last: "a and b", without a comma. One item
    // stands alone, and no items give an empty text.
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// The kind without an extension needs a name of its own, or it would leave a gap in the lists of
// the help.
std::string label(const RecordingKind& kind) {
  return kind.extension.empty() ? "the folder" : std::string(kind.extension);
}

std::string size_text(PictureSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Each kind's entry ends with a semicolon, the last one too, so that the closing clause about
// ffmpeg reads on from it. The kinds written without ffmpeg are gathered on the way for that
// clause.
std::string record_help() {
  std::string text =
      "Write pictures instead of opening a window, of the kind PATH's extension names (in any "
      "case):";
  std::vector<std::string> not_ffmpeg;
  for (const RecordingKind& kind : recording_kinds()) {
    text += kind.extension.empty() ? " none or a trailing /" : " " + std::string(kind.extension);
    text += " (" + std::string(kind.name) + (kind.exact ? ", exact);" : ", lossy);");
    if (!std::holds_alternative<FfmpegSink>(kind.sink)) not_ffmpeg.push_back(label(kind));
  }
  return text + " all but " + listed(not_ffmpeg) + " through ffmpeg; any other is refused";
}

// Groups the kinds by default size, so that a size shared by several is named once: were A and C
// to default to 1600x1200 and B to 1280x960, the text would end "1600x1200 for A and C; 1280x960
// for B".
std::string size_help() {
  std::vector<std::string> lossy;
  std::vector<std::pair<PictureSize, std::vector<std::string>>> defaults;
  for (const RecordingKind& kind : recording_kinds()) {
    if (!kind.exact) lossy.push_back(label(kind));
    // A linear search keeps the sizes in the order in which the table of kinds first names them,
    // and needs no more of PictureSize than equality.
    auto same = std::find_if(defaults.begin(), defaults.end(),
                             [&](const auto& d) { return d.first == kind.default_size; });
    // Inserting may move the elements, so the iterator is taken anew from insert.
    if (same == defaults.end()) same = defaults.insert(defaults.end(), {kind.default_size, {}});
    same->second.push_back(label(kind));
  }
  std::string text =
      "With --record: the pictures' size. The exact kinds keep every pixel and take whole "
      "multiples of 320x200 per side (1600x1200 shows 4:3 with square pixels); the lossy ones (" +
      listed(lossy) + ") take any even size, enlarged as the window enlarges. Default:";
  for (std::size_t i = 0; i < defaults.size(); ++i) {
    text +=
        (i > 0 ? "; " : " ") + size_text(defaults[i].first) + " for " + listed(defaults[i].second);
  }
  return text + ". Every video is tagged to show at 4:3";
}

// The keys of the window, one line each, after the options.
std::string window_keys_help() {
  std::string text =
      "Any key that gives the PC a keystroke ends the demo; Shift, Ctrl, Alt and the lock keys\n"
      "alone do not. These keys belong to the window:\n";
  for (const WindowKeyText& key : window_key_texts) {
    // Pads the key to 12 columns: a text of 8 characters gets 4 spaces. A key's text must not be
    // longer than 12, as the subtraction is unsigned and would wrap to a huge count.
    text += "  " + std::string(key.key) + std::string(12 - std::string(key.key).size(), ' ') +
            key.does + "\n";
  }
  return text;
}

}  // namespace

int report_usage_error(const std::string& what) {
  // The message can quote what the user typed, so it passes through printable first, and it is an
  // argument rather than the format, which keeps a % in it plain text.
  std::fprintf(stderr, "quor: %s. Run with --help for more information.\n",
               printable(what).c_str());
  return 2;
}

// CLI11 keeps references to the members of o and to the local size and fills them in during parse,
// so these must outlive the call. An option that is not given leaves its member at the default set
// in Options.
Options parse_command_line(int argc, char** argv) {
  Options o;
  CLI::App app{
      "Quor: a VGA demo. Plays FILE (Quor.inf in the current folder unless given) until "
      "a key is pressed.",
      "quor"};
  app.add_option("FILE", o.resource_file,
                 "The resource file to play (default: Quor.inf in the current folder)");
  app.set_version_flag("--version", std::string("quor ") + quor::version);
  // Declared before the options that need or exclude it, as they refer to it by this pointer.
  auto* record =
      app.add_option("--record", o.record, record_help())->type_name("PATH")->check(kind_check());
  app.add_option("--frames", o.frames,
                 "End after frame N (with --record, default: one pass of the crawl)")
      ->type_name("N")
      ->check(CLI::Range(1L, session::largest_frame));
  app.add_option("--from", o.from, "With --record: play frames before N but do not write them")
      ->type_name("N")
      ->check(CLI::Range(1L, session::largest_frame))
      ->needs(record);
  app.add_flag("--every-refresh", o.every_refresh,
               "With --record: write all 70.086 refreshes per second, not one per frame")
      ->needs(record);
  // Kept as text until parsing is over; it stays empty when the option is not given.
  std::string size;
  app.add_option("--size,--video-size", size, size_help())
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
  // This and the other window options exclude --record, so a mixed command line is an error
  // instead of an option silently ignored.
  app.add_option("--scale", o.scale, "Window size: 320x200 shown as N x (320x240)")
      ->type_name("N")
      ->check(CLI::Range(1, 16))
      ->excludes(record);
  app.add_flag("--fullscreen", o.fullscreen, "Desktop full screen")->excludes(record);
  app.add_flag("--inspect", o.inspect,
               "Open the inspector beside the window: the PC's virtual screen, planes, DAC and "
               "registers as the demo plays, and the facts of the pixel under the pointer; "
               "Ctrl+F12 opens and closes it at any time")
      ->excludes(record);
  app.footer(window_keys_help());
  // Help and version requests are ParseErrors in CLI11 too, so their handlers must come before the
  // general one, or --help would be reported as a usage error with exit code 2.
  try {
    app.parse(argc, argv);
    // An argument given as "" replaces the default name, so it is refused here; thrown inside the
    // try, it is reported like the parser's own errors.
    if (o.resource_file.empty()) throw CLI::ValidationError("FILE", "the path is empty");
    if (o.record && o.record->empty()) {
      throw CLI::ValidationError("--record",
                                 "the path is empty; Quor records " + recording_kinds_text());
    }
    // Without --size the text is empty and parses to nothing, which leaves the choice of size to
    // the kind.
    o.size = parse_size(size);
    // Both dereferences rest on the parser: --size needs --record, so there is a path, and
    // kind_check has already found a kind for it.
    if (o.size && !takes_size(*recording_kind(*o.record), *o.size)) {
      throw CLI::ValidationError("--size", size + ": " + *o.record +
                                               " keeps every pixel exact, so its size is " +
                                               capture::recording_sizes_text(true));
    }
  } catch (const CLI::CallForHelp& e) {
    std::exit(app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    std::exit(app.exit(e));
  } catch (const CLI::ParseError& e) {
    std::exit(report_usage_error(e.what()));
  }
  return o;
}

}  // namespace quor::host
