// The studio page's way into the tool's library: the page hands in texts and bytes, one input
// after another, calls a command and reads its outputs back. Nothing here parses or checks: the
// library does. Whatever a command throws, running out of memory included, comes back as the
// one line the command would print.

#include <emscripten.h>

#include <array>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "builtin_font.h"
#include "cp437.h"
#include "crawl_text.h"
#include "failure_line.h"
#include "font_bytes.h"
#include "message_text.h"
#include "plane_settings.h"
#include "psf_font.h"
#include "resource_sources.h"
#include "resources/resource_check.h"
#include "source_limits.h"
#include "text_art_font.h"

namespace {

std::vector<std::string> inputs;
std::vector<std::string> outputs;
// Why an input could not be held, for the command that follows to report.
std::exception_ptr input_failure;

// The kinds of source the page holds to the command's limits, by the names it asks with.
constexpr std::array<std::pair<std::string_view, const quor::inf::SourceKind*>, 5> page_kinds = {{
    {"crawl", &quor::inf::crawl_kind},
    {"message", &quor::inf::message_kind},
    {"font", &quor::inf::font_kind},
    {"plane_settings", &quor::inf::settings_kind},
    {"plane_table", &quor::inf::table_kind},
}};

std::vector<std::uint8_t> as_bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// A number as JSON, exactly: 0.5 as 0.5, 10000 as 10000.
std::string json_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Runs a command; anything it throws becomes its one line (after prefix) as the only output,
// and 0.
template <typename Command>
int guarded(Command command, const std::string& prefix = "") {
  try {
    if (input_failure) std::rethrow_exception(input_failure);
    return command();
  } catch (const std::exception&) {
    outputs = {prefix + quor::inf::failure_line()};
    return 0;
  }
}

}  // namespace

extern "C" {

// Drops the inputs and outputs of the command before.
EMSCRIPTEN_KEEPALIVE void inf_clear() {
  inputs.clear();
  outputs.clear();
  input_failure = nullptr;
}

// Room for the next input, `size` bytes, for the page to fill; null when there is no room, which
// the next command reports.
EMSCRIPTEN_KEEPALIVE char* inf_input(int size) {
  try {
    return inputs.emplace_back(static_cast<std::size_t>(size), '\0').data();
  } catch (const std::exception&) {
    input_failure = std::current_exception();
    return nullptr;
  }
}

EMSCRIPTEN_KEEPALIVE int inf_output_count() {
  return static_cast<int>(outputs.size());
}
EMSCRIPTEN_KEEPALIVE const char* inf_output(int n) {
  return outputs[static_cast<std::size_t>(n)].data();
}
EMSCRIPTEN_KEEPALIVE int inf_output_size(int n) {
  return static_cast<int>(outputs[static_cast<std::size_t>(n)].size());
}

// Input: the text of content/font.txt, the built-in font, which the page serves; given once
// before any other command. 1 when it is a font.
EMSCRIPTEN_KEEPALIVE int inf_builtin_font() {
  return guarded([] {
    quor::inf::give_builtin_font(inputs.at(0));
    return 1;
  });
}

// Inputs: the crawl's name and text, the message's, the font's (unpacked), the plane's.
// Outputs: the file's bytes and the warnings; or the one line of the first mistake. 1 when built.
EMSCRIPTEN_KEEPALIVE int inf_build(int align_left, int plane_is_table) {
  return guarded([&] {
    quor::inf::BuildSources sources;
    sources.crawl = {inputs.at(0), inputs.at(1)};
    sources.align = align_left != 0 ? quor::inf::Align::left : quor::inf::Align::centre;
    sources.message = {inputs.at(2), inputs.at(3)};
    sources.font = {inputs.at(4), inputs.at(5)};
    sources.plane = {inputs.at(6), inputs.at(7)};
    sources.plane_is_table = plane_is_table != 0;
    quor::inf::Built built = quor::inf::build_resource(sources);
    outputs.emplace_back(built.bytes.begin(), built.bytes.end());
    outputs.insert(outputs.end(), built.warnings.begin(), built.warnings.end());
    return 1;
  });
}

// Inputs: the file's name and bytes. Outputs: the dumped sources (crawl, message, font, plane),
// the crawl's alignment ("centre" or "left"), whether the font is the built-in one and whether
// the plane is a table ("1" or "0"), the plane's file name, then the files of a folder of them,
// name and text by turn; or the one line saying why it cannot. 1 when dumped.
EMSCRIPTEN_KEEPALIVE int inf_dump() {
  return guarded([] {
    const quor::inf::DumpedSources dumped =
        quor::inf::dump_resource(as_bytes(inputs.at(1)), inputs.at(0), false);
    outputs = {dumped.crawl,
               dumped.message,
               dumped.font,
               dumped.plane,
               dumped.align == quor::inf::Align::left ? "left" : "centre",
               dumped.font_is_builtin ? "1" : "0",
               dumped.plane_is_table ? "1" : "0",
               quor::inf::dumped_build_sources(dumped).plane.name};
    for (const quor::inf::FolderFile& file : quor::inf::folder_files(dumped)) {
      outputs.push_back(file.name);
      outputs.push_back(file.text);
    }
    return 1;
  });
}

// Inputs: the file's name and bytes. Outputs: check's lines, each after a "!" when it is a
// fault, else a space. 1 when sound.
EMSCRIPTEN_KEEPALIVE int inf_check() {
  return guarded(
      [] {
        const quor::inf::CheckReport report =
            quor::inf::check_resource(as_bytes(inputs.at(1)), inputs.at(0));
        for (const quor::inf::CheckLine& line : report.lines) {
          outputs.push_back((line.fault ? "!" : " ") + line.text);
        }
        return report.sound ? 1 : 0;
      },
      "!");
}

// Outputs: the plane settings in the order plane.conf lists them, as JSON:
// [{"name", "least", "most", "least_excluded", "step"}, ...], step being what a dump writes
// them in multiples of.
EMSCRIPTEN_KEEPALIVE int inf_plane_settings() {
  return guarded([] {
    std::string json = "[";
    for (const quor::inf::PlaneSettingRule& rule : quor::inf::plane_setting_rules) {
      if (json.size() > 1) json += ",";
      json += std::string("{\"name\":\"") + rule.name + "\",\"least\":" + json_number(rule.least) +
              ",\"most\":" + json_number(rule.most) +
              ",\"least_excluded\":" + (rule.least_excluded ? "true" : "false") +
              ",\"step\":" + json_number(rule.step) + "}";
    }
    outputs.push_back(json + "]");
    return 1;
  });
}

// Input: a plane.conf's text. Outputs: each setting's value as the text writes it, in the order
// of inf_plane_settings; empty where it sets none. Values outside their range come out as
// written, for the studio to show what its build then refuses; lines after one that is not
// "name = value" are not read.
EMSCRIPTEN_KEEPALIVE int inf_plane_values() {
  return guarded([] {
    const auto& rules = quor::inf::plane_setting_rules;
    std::vector<std::optional<std::string>> values(rules.size());
    // The first line that sets a value gives it: the build reports any other.
    const auto take = [&](const quor::inf::PlaneSettingLine& line) {
      for (std::size_t k = 0; k < rules.size(); ++k) {
        if (line.name == rules[k].name && !values[k]) values[k] = line.value;
      }
    };
    try {
      quor::inf::read_plane_setting_lines(inputs.at(0), "plane.conf", take);
    } catch (const quor::inf::InputError&) {
      // The build reports that line, with where it is.
    }
    for (const auto& value : values) outputs.push_back(value.value_or(""));
    return 1;
  });
}

// Inputs: each setting's value, in the order of inf_plane_settings. Output: the plane.conf that
// sets them, one "name = value" line each.
EMSCRIPTEN_KEEPALIVE int inf_plane_text() {
  return guarded([] {
    std::array<std::string, quor::inf::plane_setting_rules.size()> values;
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = inputs.at(k);
    outputs.push_back(quor::inf::write_plane_settings(values));
    return 1;
  });
}

// Input: a font's bytes. Output: how the build reads them: "gzip" (which it refuses: they must be
// unpacked first), "psf" or "text_art".
EMSCRIPTEN_KEEPALIVE int inf_font_kind() {
  return guarded([] {
    const std::vector<std::uint8_t> bytes = as_bytes(inputs.at(0));
    outputs.push_back(quor::inf::is_gzip(bytes)  ? "gzip"
                      : quor::inf::is_psf(bytes) ? "psf"
                                                 : "text_art");
    return 1;
  });
}

// Output: the command's limits for each kind of source, as JSON: {"crawl": {"bytes": ...,
// "lines": ..., "cells": ...}, "message": {"bytes": ..., "characters": ...}, ...}; a font's
// bytes hold for it unpacked too; cells are a crawl line's, characters the message's.
EMSCRIPTEN_KEEPALIVE int inf_source_limits() {
  return guarded([] {
    std::string json = "{";
    for (const auto& [name, kind] : page_kinds) {
      if (json.size() > 1) json += ",";
      json += "\"" + std::string(name) + "\":{\"bytes\":" + std::to_string(kind->limit);
      if (kind == &quor::inf::crawl_kind) {
        json += ",\"lines\":" + std::to_string(quor::max_text_lines) +
                ",\"cells\":" + std::to_string(quor::inf::crawl_cells);
      }
      if (kind == &quor::inf::message_kind)
        json += ",\"characters\":" + std::to_string(quor::inf::message_capacity);
      json += "}";
    }
    outputs.push_back(json + "}");
    return 1;
  });
}

// Inputs: a kind of source (as inf_source_limits names it), the limit it breaks ("bytes",
// "unpacked" or, for the crawl, "lines"; or "gzip" for a broken gzip stream) and the source's
// name. Output: the line the command refuses such a source with.
EMSCRIPTEN_KEEPALIVE int inf_refusal() {
  return guarded([]() -> int {
    const std::string& kind_name = inputs.at(0);
    const std::string& limit = inputs.at(1);
    const std::string& file = inputs.at(2);
    const quor::inf::SourceKind* kind = nullptr;
    for (const auto& [name, candidate] : page_kinds) {
      if (name == kind_name) kind = candidate;
    }
    if (!kind) throw std::invalid_argument("no kind of source is called " + kind_name);
    if (limit == "bytes") throw quor::inf::larger_than_limit(file, *kind);
    if (limit == "unpacked") throw quor::inf::unpacks_past_limit(file, *kind);
    if (limit == "lines" && kind == &quor::inf::crawl_kind) {
      throw quor::inf::more_lines_than_the_crawl_shows(file);
    }
    if (limit == "gzip") throw quor::inf::broken_gzip(file);
    throw std::invalid_argument("no limit of " + kind_name + " is called " + limit);
  });
}

// Input: one line of a crawl text. Output: the cells it takes, in decimal; or the one line of the
// character that has no code. 1 when counted.
EMSCRIPTEN_KEEPALIVE int inf_crawl_line_cells() {
  return guarded([] {
    outputs.push_back(std::to_string(quor::inf::crawl_line_cells(inputs.at(0), "crawl.txt", 1)));
    return 1;
  });
}

// Input: a message file's text. Output: the characters of its message, in decimal; or the one
// line of the character that has no code. 1 when counted.
EMSCRIPTEN_KEEPALIVE int inf_message_length() {
  return guarded([] {
    outputs.push_back(std::to_string(quor::inf::message_length(inputs.at(0), "message.txt")));
    return 1;
  });
}

// Inputs: a text-art font's name and text. Output: its 256 glyphs as the build reads them, 8 bytes
// of rows each, the leftmost pixel in the top bit; or the one line of its first mistake.
EMSCRIPTEN_KEEPALIVE int inf_font_glyphs() {
  return guarded([] {
    const quor::Tfont font =
        quor::inf::parse_text_art_font(inputs.at(1), inputs.at(0), &quor::inf::builtin_font());
    std::string rows;
    for (int code = 0; code <= 255; ++code) {
      for (int r = 1; r <= 8; ++r) {
        int row = 0;
        for (int m = 1; m <= 8; ++m) row = row << 1 | (font[code][m][r] != 0 ? 1 : 0);
        rows += static_cast<char>(row);
      }
    }
    outputs.push_back(rows);
    return 1;
  });
}

// Inputs: a text-art font's name and text, and 8 bytes of rows as inf_font_glyphs gives them.
// Output: the text with glyph code drawn so; or the one line of the font's first mistake.
EMSCRIPTEN_KEEPALIVE int inf_font_with_glyph(int code) {
  return guarded([code] {
    const std::string& rows = inputs.at(2);
    quor::Tchar glyph{};
    for (int r = 1; r <= 8; ++r) {
      for (int m = 1; m <= 8; ++m) {
        glyph[m][r] = (static_cast<unsigned char>(rows.at(r - 1)) >> (8 - m) & 1) != 0 ? 1 : 0;
      }
    }
    outputs.push_back(
        quor::inf::with_glyph(inputs.at(1), code, glyph, inputs.at(0), &quor::inf::builtin_font()));
    return 1;
  });
}

// Outputs: the character that a text shows for each code 0..255 of code page 437, in UTF-8.
EMSCRIPTEN_KEEPALIVE int inf_cp437_characters() {
  return guarded([] {
    for (int code = 0; code <= 255; ++code) {
      std::string character;
      quor::inf::append_utf8(character,
                             quor::inf::cp437_to_unicode(static_cast<std::uint8_t>(code)));
      outputs.push_back(character);
    }
    return 1;
  });
}

}  // extern "C"
