#pragma once
// What quor-inf does, on sources and files held in memory: the command reads and writes the
// files around it, the studio page hands it the editors' texts.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crawl_text.h"

namespace quor::inf {

// The names of the sources in a folder, which dump writes and build --from and preview read.
// A folder holds crawl.conf only where its lines are not centred, and one of plane.conf and
// plane.csv.
inline constexpr const char* crawl_file = "crawl.txt";
inline constexpr const char* crawl_settings_file = "crawl.conf";
inline constexpr const char* message_file = "message.txt";
inline constexpr const char* font_file = "font.txt";
inline constexpr const char* plane_settings_file = "plane.conf";
inline constexpr const char* plane_table_file = "plane.csv";

// One source: the name its errors give and its content.
struct Source {
  std::string name;
  std::string content;
};

struct BuildSources {
  Source crawl;
  Align align = Align::centre;
  std::optional<Source> crawl_settings;  // a crawl.conf, whose align replaces the one above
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

// The shortest sources that build the file's bytes again (but those check warns of): the crawl
// without padding where an alignment puts its lines, the plane's settings where some make its
// table, the font as the glyphs that differ from the built-in one.
struct DumpedSources {
  std::string crawl;
  Align align = Align::centre;
  std::string message;
  std::string font;  // a text-art font
  bool font_is_builtin = false;
  std::string plane;
  bool plane_is_table = false;
};
BuildSources dumped_build_sources(const DumpedSources& dumped);

// file names the resource file in errors; plane_as_table: the plane as its table even where
// settings make it, to be edited by hand.
DumpedSources dump_resource(const std::vector<std::uint8_t>& bytes, const std::string& file,
                            bool plane_as_table);

// The files of a folder of these sources, and those names of a folder that they leave out
// (crawl.conf of left-aligned lines, the other of plane.conf and plane.csv).
struct FolderFile {
  const char* name;
  std::string text;
};
std::vector<FolderFile> folder_files(const DumpedSources& dumped);
std::vector<const char*> folder_files_left_out(const DumpedSources& dumped);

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
