/*
 * Builds a resource file from its sources, dumps one back into sources and checks one, all in
 * memory. Both directions pass through a ResourceImage: building parses each source into its part
 * and serializes the image, dumping parses the file and writes each part as text. The check joins
 * the two, since it dumps the file, builds the dump again and compares the bytes to tell what a
 * dump would lose.
 */
#include "resource_sources.h"

#include <algorithm>

#include "blank_glyphs.h"
#include "builtin_font.h"
#include "crawl_settings.h"
#include "font_bytes.h"
#include "input_error.h"
#include "message_text.h"
#include "plane_csv.h"
#include "plane_search.h"
#include "plane_settings.h"
#include "resource_image.h"
#include "resources/plane_rules.h"
#include "resources/printable_text.h"
#include "resources/resource_check.h"
#include "text_art_font.h"

namespace quor::inf {

namespace {

// Gives "1 text record", but "0 text records" and "2 text records".
std::string counted(std::size_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// What of a sound file the sources dump writes cannot carry, found by building them again: one
// phrase per part that would come back changed. The demo shows none of these bytes.
std::vector<std::string> parts_dump_cannot_keep(const std::vector<std::uint8_t>& bytes,
                                                const std::string& file) {
  std::vector<std::uint8_t> again;
  try {
    again = build_resource(dumped_build_sources(dump_resource(bytes, file, false))).bytes;
  } catch (const InputError&) {
    // The dump could not be built again at all, so there are no bytes to compare part by part.
    return {"its sources"};
  }
  const auto differs = [&](long from, long to) {
    return !std::equal(bytes.begin() + from, bytes.begin() + to, again.begin() + from);
  };
  std::vector<std::string> parts;
  if (differs(0, font_offset)) parts.push_back("the plane table");
  if (differs(font_offset, message_offset)) parts.push_back("ink bytes other than 1 in the font");
  if (differs(message_offset, text_offset)) parts.push_back("bytes behind the message");
  // The comparison ends where the rebuilt file does: a build writes no trailing bytes, so those of
  // the original are counted separately below.
  if (differs(text_offset, std::ssize(again))) parts.push_back("length bytes of text lines");
  if (bytes.size() > again.size())
    parts.push_back(counted(bytes.size() - again.size(), "trailing byte"));
  return parts;
}

}  // namespace

// Each parser throws at its first mistake, so the order plane, font, message, crawl settings,
// crawl decides which one is reported when several sources are wrong.
Built build_resource(const BuildSources& sources) {
  ResourceImage image;
  if (sources.plane_is_table) {
    parse_plane_csv(sources.plane.content, sources.plane.name, *image.plane);
  } else {
    compute_plane(parse_plane_settings(sources.plane.content, sources.plane.name),
                  sources.plane.name, *image.plane);
  }
  image.font = parse_font(
      std::vector<std::uint8_t>(sources.font.content.begin(), sources.font.content.end()),
      sources.font.name);
  const std::vector<Byte> message =
      sources.message_is_file ? parse_message_file(sources.message.content, sources.message.name)
                              : parse_message(sources.message.content, sources.message.name);
  // The cast and the copy both rely on the parsers giving at most 255 characters. The bytes behind
  // a shorter message stay zero.
  image.message_length = static_cast<Byte>(message.size());
  std::copy(message.begin(), message.end(), image.message_bytes.begin());
  const Align align = sources.crawl_settings ? parse_crawl_settings(sources.crawl_settings->content,
                                                                    sources.crawl_settings->name)
                                             : sources.align;
  image.records = parse_crawl_text(sources.crawl.content, sources.crawl.name, align);
  return {serialize_resource(image), blank_glyph_warnings(image)};
}

// The sources get the bare names of a folder's files. The alignment is handed over directly, so
// crawl_settings stays empty, and message_is_file keeps its default of true.
BuildSources dumped_build_sources(const DumpedSources& dumped) {
  BuildSources sources;
  sources.crawl = {crawl_file, dumped.crawl};
  sources.align = dumped.align;
  sources.message = {message_file, dumped.message};
  sources.font = {font_file, dumped.font};
  sources.plane_is_table = dumped.plane_is_table;
  sources.plane = {dumped.plane_is_table ? plane_table_file : plane_settings_file, dumped.plane};
  return sources;
}

DumpedSources dump_resource(const std::vector<std::uint8_t>& bytes, const std::string& file,
                            bool plane_as_table) {
  const ResourceImage image = parse_resource(bytes, file);
  DumpedSources dumped;
  CrawlText crawl = write_crawl_text(image.records);
  dumped.crawl = std::move(crawl.text);
  dumped.align = crawl.align;
  dumped.message = write_message_text(image.message_bytes.data(), image.message_length);
  dumped.font = write_text_art_font(image.font, builtin_font());
  // The text is parsed back before it is compared, so the answer is about what the dump carries
  // and not about the raw ink bytes of the file.
  dumped.font_is_builtin =
      parse_text_art_font(dumped.font, font_file, &builtin_font()) == builtin_font();
  // The table is written when it was asked for, and also when no settings are found that make this
  // plane.
  if (const auto settings = plane_as_table ? std::nullopt : settings_of_plane(*image.plane)) {
    dumped.plane = "# The plane the crawl climbs (tilt in degrees, the rest in pixels).\n" +
                   write_plane_settings(*settings);
  } else {
    dumped.plane = write_plane_csv(*image.plane);
    dumped.plane_is_table = true;
  }
  return dumped;
}

std::vector<FolderFile> folder_files(const DumpedSources& dumped) {
  std::vector<FolderFile> files{{crawl_file, dumped.crawl}};
  if (dumped.align != Align::centre) {
    files.push_back({crawl_settings_file, write_crawl_settings(dumped.align)});
  }
  files.push_back({message_file, dumped.message});
  files.push_back({font_file, dumped.font});
  files.push_back({dumped.plane_is_table ? plane_table_file : plane_settings_file, dumped.plane});
  return files;
}

// The counterpart of folder_files: the two must split the optional names between them. Centred
// lines with plane settings leave out crawl.conf and plane.csv. An old plane.csv left beside a new
// plane.conf would make read_source_folder refuse the folder.
std::vector<const char*> folder_files_left_out(const DumpedSources& dumped) {
  std::vector<const char*> names;
  if (dumped.align == Align::centre) names.push_back(crawl_settings_file);
  names.push_back(dumped.plane_is_table ? plane_settings_file : plane_table_file);
  return names;
}

CheckReport check_resource(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  CheckReport report;
  // Every line names the file as given, its odd bytes escaped.
  const std::string shown = printable(file);
  const auto say = [&](const std::string& text) {
    report.lines.push_back({false, shown + ": " + text});
  };
  // A file that cannot be played is refused in the words quor itself uses.
  const std::optional<std::string> fault = resource_fault(bytes);
  ResourceImage image;
  // A shorter file would make parse_resource throw, so it gets no line of sizes and the image
  // stays empty.
  if (std::ssize(bytes) >= text_offset) {
    image = parse_resource(bytes, file);
    say(std::to_string(bytes.size()) + " bytes: the fixed part of " + std::to_string(text_offset) +
        ", " + counted(image.records.size(), "text record") + " of " +
        std::to_string(text_record_bytes) + ", " + counted(image.trailing.size(), "trailing byte") +
        " (ignored)");
  }
  if (fault) {
    // The preview's sound_file cuts the name and the two characters after it off this line by
    // their length, so the prefix has to keep this form.
    report.lines.push_back({true, shown + ": " + *fault});
    return report;
  }
  say("a message of " + counted(image.message_length, "character"));
  say("plane rows 0.." + std::to_string(drawn_plane_rows - 1) + " keep every rule");
  if (image.message_length == 0) say("warning: the message is empty; the scroller shows nothing");
  for (const std::string& warning : blank_glyph_warnings(image)) say("warning: " + warning);
  // A loss is a warning only, and the file still counts as sound. With a changed plane and 3 extra
  // bytes the line ends in "the plane table, 3 trailing bytes".
  if (const std::vector<std::string> lost = parts_dump_cannot_keep(bytes, file); !lost.empty()) {
    std::string parts;
    for (const std::string& part : lost) parts += (parts.empty() ? "" : ", ") + part;
    say("warning: dump and build --from give back what the demo shows, but not " + parts);
  }
  say("sound");
  report.sound = true;
  return report;
}

}  // namespace quor::inf
