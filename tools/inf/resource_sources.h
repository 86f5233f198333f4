#pragma once
// What quor-inf does, on sources and files held in memory: the command reads and writes the
// files around it, the studio page hands it the editors' texts.

#include <cstdint>
#include <string>
#include <vector>

#include "crawl_text.h"

namespace quor::inf {

// The names dump gives the sources it writes, which build --from reads.
inline constexpr const char* dumped_crawl = "crawl.txt";
inline constexpr const char* dumped_message = "message.txt";
inline constexpr const char* dumped_font = "font.txt";
inline constexpr const char* dumped_plane = "plane.csv";

// One source: the name its errors give and its content.
struct Source {
  std::string name;
  std::string content;
};

struct BuildSources {
  Source crawl;
  Align align = Align::centre;
  Source message;
  bool message_is_file = true;  // a file's line breaks become spaces
  Source font;                  // unpacked already if it was gzipped
  Source plane;
  bool plane_is_table = false;  // the table as CSV, not the five settings
};

struct Built {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> warnings;  // characters whose glyph is blank
};

// Throws an InputError, "file:line:column: what", at the first mistake.
Built build_resource(const BuildSources& sources);

// The sources dump writes; build with align left (as --from does) makes the same bytes again.
struct DumpedSources {
  std::string crawl;
  std::string message;
  std::string font;
  std::string plane;
};
BuildSources dumped_build_sources(const DumpedSources& dumped);

// file names the resource file in errors.
DumpedSources dump_resource(const std::vector<std::uint8_t>& bytes, const std::string& file);

struct CheckLine {
  bool fault;  // the line the command prints on stderr, else on stdout
  std::string text;
};
struct CheckReport {
  bool sound = false;
  std::vector<CheckLine> lines;
};
CheckReport check_resource(const std::vector<std::uint8_t>& bytes, const std::string& file);

}  // namespace quor::inf
