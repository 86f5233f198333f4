// quor-inf's text-art font reader; what it takes comes back the same through a dump.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "builtin_font.h"
#include "input_error.h"
#include "text_art_font.h"

using namespace quor::inf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const quor::Tfont& builtin = builtin_font();
    const quor::Tfont font = parse_text_art_font(text, "font.txt", &builtin);
    const std::string dumped = write_text_art_font(font, builtin);
    if (!(parse_text_art_font(dumped, "dump", &builtin) == font)) __builtin_trap();
  } catch (const InputError&) {
  }
  return 0;
}
