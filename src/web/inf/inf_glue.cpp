// The studio page's way into the tool's library: the page hands in texts and bytes, one input
// after another, calls a command and reads its outputs back. Nothing here parses or checks: the
// library does.

#include <emscripten.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "input_error.h"
#include "plane_settings.h"
#include "psf_font.h"
#include "resource_sources.h"

namespace {

std::vector<std::string> inputs;
std::vector<std::string> outputs;

std::vector<std::uint8_t> as_bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// A number as JSON, exactly: 0.5 as 0.5, 10000 as 10000.
std::string json_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace

extern "C" {

// Drops the inputs and outputs of the command before.
EMSCRIPTEN_KEEPALIVE void inf_clear() {
  inputs.clear();
  outputs.clear();
}

// Room for the next input, `size` bytes, for the page to fill.
EMSCRIPTEN_KEEPALIVE char* inf_input(int size) {
  return inputs.emplace_back(static_cast<std::size_t>(size), '\0').data();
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

// Inputs: the crawl's name and text, the message's, the font's (unpacked), the plane's.
// Outputs: the file's bytes and the warnings; or the one line of the first mistake. 1 when built.
EMSCRIPTEN_KEEPALIVE int inf_build(int align_left, int plane_is_table) {
  quor::inf::BuildSources sources;
  sources.crawl = {inputs.at(0), inputs.at(1)};
  sources.align = align_left != 0 ? quor::inf::Align::left : quor::inf::Align::centre;
  sources.message = {inputs.at(2), inputs.at(3)};
  sources.font = {inputs.at(4), inputs.at(5)};
  sources.plane = {inputs.at(6), inputs.at(7)};
  sources.plane_is_table = plane_is_table != 0;
  try {
    quor::inf::Built built = quor::inf::build_resource(sources);
    outputs.emplace_back(built.bytes.begin(), built.bytes.end());
    outputs.insert(outputs.end(), built.warnings.begin(), built.warnings.end());
    return 1;
  } catch (const quor::inf::InputError& e) {
    outputs.emplace_back(e.what());
    return 0;
  }
}

// Inputs: the file's name and bytes. Outputs: what dump writes, file by file (crawl, message,
// font, plane); or the one line saying why it cannot. 1 when dumped.
EMSCRIPTEN_KEEPALIVE int inf_dump() {
  try {
    const quor::inf::DumpedSources dumped =
        quor::inf::dump_resource(as_bytes(inputs.at(1)), inputs.at(0));
    outputs = {dumped.crawl, dumped.message, dumped.font, dumped.plane};
    return 1;
  } catch (const quor::inf::InputError& e) {
    outputs.emplace_back(e.what());
    return 0;
  }
}

// Inputs: the file's name and bytes. Outputs: check's lines, each after a "!" when it is a
// fault, else a space. 1 when sound.
EMSCRIPTEN_KEEPALIVE int inf_check() {
  try {
    const quor::inf::CheckReport report =
        quor::inf::check_resource(as_bytes(inputs.at(1)), inputs.at(0));
    for (const quor::inf::CheckLine& line : report.lines) {
      outputs.push_back((line.fault ? "!" : " ") + line.text);
    }
    return report.sound ? 1 : 0;
  } catch (const quor::inf::InputError& e) {
    outputs.push_back(std::string("!") + e.what());
    return 0;
  }
}

// Outputs: the plane settings in the order plane.conf lists them, as JSON:
// [{"name", "least", "most", "least_excluded"}, ...].
EMSCRIPTEN_KEEPALIVE void inf_plane_settings() {
  std::string json = "[";
  for (const quor::inf::PlaneSettingRule& rule : quor::inf::plane_setting_rules) {
    if (json.size() > 1) json += ",";
    json += std::string("{\"name\":\"") + rule.name + "\",\"least\":" + json_number(rule.least) +
            ",\"most\":" + json_number(rule.most) +
            ",\"least_excluded\":" + (rule.least_excluded ? "true" : "false") + "}";
  }
  outputs.push_back(json + "]");
}

// Input: a plane.conf's text. Outputs: each setting's value as the text writes it, in the order
// of inf_plane_settings; empty where it sets none. Values outside their range come out as
// written, for the studio to show what its build then refuses; lines after one that is not
// "name = value" are not read.
EMSCRIPTEN_KEEPALIVE void inf_plane_values() {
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
}

// Inputs: each setting's value, in the order of inf_plane_settings. Output: the plane.conf that
// sets them, one "name = value" line each.
EMSCRIPTEN_KEEPALIVE void inf_plane_text() {
  std::string text;
  for (std::size_t k = 0; k < quor::inf::plane_setting_rules.size(); ++k) {
    text += std::string(quor::inf::plane_setting_rules[k].name) + " = " + inputs.at(k) + "\n";
  }
  outputs.push_back(text);
}

// Input: a font's bytes (unpacked). 1 when they are a PSF font, which the build reads as one.
EMSCRIPTEN_KEEPALIVE int inf_is_psf() {
  return quor::inf::is_psf(as_bytes(inputs.at(0))) ? 1 : 0;
}

}  // extern "C"
