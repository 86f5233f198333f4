// quor-inf: build, check, dump and preview the demo's resource file.

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>

#include "commands.h"
#include "core/version.h"
#include "failure_line.h"
#include "resources/printable_text.h"

namespace {

// For every exception that leaves a command once the command line has been accepted.
constexpr int exit_bad_input = 1;
// For a command line that does not parse, and for one that parses but leaves out a source.
constexpr int exit_usage = 2;

// A path given empty names no file: said so, rather than a fault of a file called "".
const CLI::Validator named_path(
    [](const std::string& value) { return value.empty() ? "the path is empty" : ""; }, "");

// Sources build needs when it does not take them from a dumped folder; --message '' is an empty
// message.
std::string missing_source(const quor::inf::BuildOptions& o, bool message_given) {
  // A folder stands in for all sources, so nothing else is asked for. Otherwise the first gap is
  // named and the rest wait: with only --text given, the answer is "--message or --message-file".
  if (!o.from.empty()) return "";
  if (o.text.empty()) return "--text";
  if (!message_given && o.message_file.empty()) return "--message or --message-file";
  if (o.font.empty()) return "--font";
  if (o.plane.empty() && o.plane_table.empty()) return "--plane or --plane-table";
  return "";
}

// The sources of build and preview, which a dumped folder (from) replaces.
// Returns --message, which may be given empty.
CLI::Option* add_sources(CLI::App* command, quor::inf::BuildOptions& o, std::string& align,
                         CLI::Option* from) {
  // Each source excludes the folder, so a mix such as --from DIR with --font FILE fails in the
  // parse. CLI11 keeps the reference to value and writes through it later, so the options must
  // outlive the parse.
  const auto source = [&](const char* name, std::string& value, const char* what) {
    return command->add_option(name, value, what)->type_name("FILE")->excludes(from);
  };
  const auto source_file = [&](const char* name, std::string& value, const char* what) {
    return source(name, value, what)->check(named_path);
  };
  source_file("--text", o.text, "The crawl: one line per text line, up to 40 characters each");
  // Uses source rather than source_file because this is text and not a path: the check for an
  // empty path would refuse --message ''.
  CLI::Option* message =
      source("--message", o.message, "The scroller's message, up to 255 characters")
          ->type_name("TEXT");
  // The exclusion leaves at most one origin for the message, so no order of preference between the
  // two is needed.
  source_file("--message-file", o.message_file,
              "The message from a file; its line breaks become spaces")
      ->excludes(message);
  source_file("--font", o.font,
              "An 8x8 font: the text-art format, or a PSF 1 or PSF 2 font, gzipped or not");
  CLI::Option* plane =
      source_file("--plane", o.plane,
                  "Plane settings (tilt, eye_height, eye_distance, near_width, bottom) "
                  "to compute the table");
  source_file("--plane-table", o.plane_table, "The plane table as CSV, as dump writes it")
      ->excludes(plane);
  // The word is kept as text here, with both spellings of centre allowed; usage_error turns it
  // into an Align after the parse.
  command
      ->add_option("--align", align,
                   "Where a line shorter than 40 characters stands: centre (default) or left")
      ->check(CLI::IsMember({"centre", "center", "left"}))
      ->type_name("centre|left")
      ->excludes(from);
  // The caller needs the option itself, since an empty o.message looks the same whether --message
  // was given empty or not at all.
  return message;
}

// The sources' options checked and completed; a usage message when one is missing.
std::optional<int> usage_error(const char* command, quor::inf::BuildOptions& o,
                               const CLI::Option* message, const std::string& align) {
  // Which sources are required depends on the other options, so this runs after the parse. The
  // count tells an empty --message from an absent one.
  if (const std::string missing = missing_source(o, message->count() > 0); !missing.empty()) {
    std::cerr << "quor-inf " << command << ": " << missing << " is required (or "
              << (std::string(command) == "build" ? "--from DIR" : "DIR")
              << "). Run with --help for more information.\n";
    return exit_usage;
  }
  // The parse has let through only the three known words, so whatever is not "left" means centre.
  // With a folder given, --align is excluded and its default lands here.
  o.align = align == "left" ? quor::inf::Align::left : quor::inf::Align::centre;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // A file grown past the size limit is a failed write, reported as any other, not a death.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{"Builds, checks, dumps and previews Quor.inf, the resource file the demo plays.",
               "quor-inf"};
  app.set_version_flag("--version", std::string("quor-inf ") + quor::version);
  // Exactly one command must be named. The dispatch at the end of main relies on this when it
  // takes dump as the last case without testing for it.
  app.require_subcommand(1);

  // These variables live in main because the options are bound to them by reference and filled
  // only by the parse.
  quor::inf::BuildOptions build;
  std::string align = "centre";
  CLI::App* build_command = app.add_subcommand(
      "build",
      "Make a resource file from a crawl text, a message, an 8x8 font and the plane. Text and "
      "message are UTF-8 in code page 437 characters.");
  // Required with --from too, since the folder replaces the sources but not the output.
  build_command->add_option("-o,--output", build.output, "The resource file to write")
      ->required()
      ->type_name("FILE")
      ->check(named_path);
  // Made before the sources, because add_sources needs the option to exclude it from each of them.
  CLI::Option* from =
      build_command
          ->add_option("--from", build.from,
                       "Take every source from a folder: crawl.txt, message.txt, font.txt, "
                       "plane.conf or plane.csv, and crawl.conf where the lines are not centred; "
                       "as dump writes it or as the default sources are")
          ->type_name("DIR")
          ->check(named_path);
  const CLI::Option* build_message = add_sources(build_command, build, align, from);

  // A second set of options, bound to preview alone, so the two commands share no values.
  quor::inf::BuildOptions preview;
  std::string preview_align = "centre";
  CLI::App* preview_command = app.add_subcommand(
      "preview",
      "Play sources in a window as build would make them, and play them again whenever a "
      "source file changes; a mistake is reported and the last good demo plays on. A key "
      "ends it.");
  // The name has no dashes, which makes the folder a positional argument: "preview DIR" does what
  // "build --from DIR" does for its sources, and it excludes the single source options in the same
  // way.
  CLI::Option* preview_from =
      preview_command
          ->add_option("DIR", preview.from,
                       "Take every source from a folder, as build --from takes it")
          ->type_name("DIR")
          ->check(named_path);
  const CLI::Option* preview_message =
      add_sources(preview_command, preview, preview_align, preview_from);

  std::string check_file;
  CLI::App* check_command = app.add_subcommand(
      "check",
      "Say whether a resource file is sound: its layout, its message and every plane-table rule; "
      "warn of characters whose glyph is blank. Exit 0 when sound, 1 when not.");
  check_command->add_option("FILE", check_file, "The resource file")->required()->check(named_path);

  std::string dump_file;
  std::string dump_folder;
  CLI::App* dump_command = app.add_subcommand(
      "dump",
      "Write a resource file's parts into DIR as the shortest sources that make it again: "
      "crawl.txt (and crawl.conf where its lines are not centred), message.txt, font.txt (the "
      "glyphs that differ from the built-in font) and plane.conf (the settings that make the "
      "plane table) or, where no settings do, plane.csv. build --from DIR turns them back into "
      "the file.");
  // The positional arguments are filled in the order they are added, so FILE has to come before
  // DIR.
  dump_command->add_option("FILE", dump_file, "The resource file")->required()->check(named_path);
  dump_command->add_option("DIR", dump_folder, "The folder to write into; made if missing")
      ->required()
      ->check(named_path);
  bool dump_plane_table = false;
  dump_command->add_flag("--plane-table", dump_plane_table,
                         "Write the plane as plane.csv, its table row by row, even where settings "
                         "make it (to edit it by hand)");

  try {
    // CLI11 reports --help and --version by throwing as well. Their handlers stand before the one
    // for ParseError, their base class, which would otherwise print them as mistakes and return 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // CLI11's message and its hint to --help, in one line.
    std::cerr << "quor-inf: " << quor::printable(e.what())
              << ". Run with --help for more information.\n";
    return exit_usage;
  }

  try {
    // A subcommand converts to true when the parse has met it.
    if (*build_command) {
      // A missing source ends the run here, before run_build is called and with the usage status
      // instead of the one for bad input.
      if (const auto usage = usage_error("build", build, build_message, align)) return *usage;
      return quor::inf::run_build(build);
    }
    if (*preview_command) {
      if (const auto usage = usage_error("preview", preview, preview_message, preview_align))
        return *usage;
      return quor::inf::run_preview(preview);
    }
    if (*check_command) return quor::inf::run_check(check_file);
    // Only dump is left at this point.
    return quor::inf::run_dump(dump_file, dump_folder, dump_plane_table);
  } catch (const std::exception&) {
    // Whatever fails (the input, the memory, the file system) is one line, never an abort.
    std::cerr << quor::inf::failure_line() << "\n";
    return exit_bad_input;
  }
}
