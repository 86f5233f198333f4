// The studio page's way into the tool's library: the page hands in texts and bytes, one input
// after another, calls a command and reads its outputs back. Nothing here reads or decides.

#include <emscripten.h>

#include <string>
#include <vector>

#include "input_error.h"
#include "resource_sources.h"

namespace {

std::vector<std::string> inputs;
std::vector<std::string> outputs;

std::vector<std::uint8_t> as_bytes(const std::string& s) {
  return {s.begin(), s.end()};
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

}  // extern "C"
