// quor-inf's font reader on console fonts, PSF 1 and PSF 2 (gzipped fonts are unpacked before
// they reach it).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "font_bytes.h"
#include "input_error.h"

using namespace quor::inf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    parse_font(std::vector<std::uint8_t>(data, data + size), "font.psf");
  } catch (const InputError&) {
  }
  return 0;
}
