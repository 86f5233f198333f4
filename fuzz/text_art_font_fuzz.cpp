// quor-inf's text-art font reader; what it takes comes back the same through a dump.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input_error.h"
#include "text_art_font.h"

using namespace quor::inf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const quor::Tfont font = parse_text_art_font(text, "font.txt");
    if (!(parse_text_art_font(write_text_art_font(font), "dump") == font)) __builtin_trap();
  } catch (const InputError&) {
  }
  return 0;
}
