#include "resource_sources.h"

#include <algorithm>

#include "blank_glyphs.h"
#include "font_bytes.h"
#include "input_error.h"
#include "message_text.h"
#include "plane_csv.h"
#include "plane_settings.h"
#include "resource_image.h"
#include "resources/plane_rules.h"
#include "resources/printable_text.h"
#include "resources/resource_check.h"
#include "text_art_font.h"

namespace quor::inf {

namespace {

std::string counted(std::size_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// What of a sound file the sources dump writes cannot carry, found by building them again: one
// phrase per part that would come back changed. The demo shows none of these bytes.
std::vector<std::string> parts_dump_cannot_keep(const std::vector<std::uint8_t>& bytes,
                                                const std::string& file) {
  std::vector<std::uint8_t> again;
  try {
    again = build_resource(dumped_build_sources(dump_resource(bytes, file))).bytes;
  } catch (const InputError&) {
    return {"its sources"};
  }
  const auto differs = [&](long from, long to) {
    return !std::equal(bytes.begin() + from, bytes.begin() + to, again.begin() + from);
  };
  std::vector<std::string> parts;
  if (differs(0, font_offset)) parts.push_back("the plane table");
  if (differs(font_offset, message_offset)) parts.push_back("ink bytes other than 1 in the font");
  if (differs(message_offset, text_offset)) parts.push_back("bytes behind the message");
  if (differs(text_offset, std::ssize(again))) parts.push_back("length bytes of text lines");
  if (bytes.size() > again.size())
    parts.push_back(counted(bytes.size() - again.size(), "trailing byte"));
  return parts;
}

}  // namespace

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
  image.message_length = static_cast<Byte>(message.size());
  std::copy(message.begin(), message.end(), image.message_bytes.begin());
  image.records = parse_crawl_text(sources.crawl.content, sources.crawl.name, sources.align);
  return {serialize_resource(image), blank_glyph_warnings(image)};
}

BuildSources dumped_build_sources(const DumpedSources& dumped) {
  BuildSources sources;
  sources.crawl = {dumped_crawl, dumped.crawl};
  // The dump holds every cell where the crawl shows it.
  sources.align = Align::left;
  sources.message = {dumped_message, dumped.message};
  sources.font = {dumped_font, dumped.font};
  sources.plane = {dumped_plane, dumped.plane};
  sources.plane_is_table = true;
  return sources;
}

DumpedSources dump_resource(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  const ResourceImage image = parse_resource(bytes, file);
  return {write_crawl_text(image.records),
          write_message_text(image.message_bytes.data(), image.message_length),
          write_text_art_font(image.font), write_plane_csv(*image.plane)};
}

CheckReport check_resource(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  CheckReport report;
  // Every line names the file as given, its odd bytes escaped.
  const std::string shown = printable(file);
  const auto say = [&](const std::string& text) {
    report.lines.push_back({false, shown + ": " + text});
  };
  const auto not_sound = [&](const std::string& why) {
    report.lines.push_back({true, shown + ": not sound: " + why});
    return report;
  };
  if (std::ssize(bytes) < text_offset) {
    return not_sound(std::to_string(bytes.size()) + " bytes, shorter than the fixed part of " +
                     std::to_string(text_offset) + " bytes");
  }
  const ResourceImage image = parse_resource(bytes, file);
  say(std::to_string(bytes.size()) + " bytes: the fixed part of " + std::to_string(text_offset) +
      ", " + counted(image.records.size(), "text record") + " of " +
      std::to_string(text_record_bytes) + ", " + counted(image.trailing.size(), "trailing byte") +
      " (ignored)");
  if (image.records.empty()) return not_sound("no complete text record; the crawl needs one");
  if (std::ssize(image.records) > max_text_lines) {
    return not_sound("more than " + std::to_string(max_text_lines) +
                     " text records, more than the crawl can show");
  }
  say("a message of " + counted(image.message_length, "character"));
  if (const auto fault = first_plane_fault(*image.plane)) {
    return not_sound("plane row " + std::to_string(fault->row) +
                     (fault->column < 0 ? "" : ", column " + std::to_string(fault->column)) + ": " +
                     fault->what);
  }
  say("plane rows 0.." + std::to_string(drawn_plane_rows - 1) + " keep every rule");
  if (image.message_length == 0) say("warning: the message is empty; the scroller shows nothing");
  for (const std::string& warning : blank_glyph_warnings(image)) say("warning: " + warning);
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
