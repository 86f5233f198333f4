#pragma once
// A resource file that makes busy pictures: inked glyphs, a message for the scroller and a few
// crawl lines, so that recordings hold moving text, stars and the turning colour ring.

#include <filesystem>
#include <string>

#include "resource_file.h"

namespace quor::test {

inline ResourceFile busy_demo() {
  ResourceFile demo;
  for (int g = 32; g < 128; ++g) {
    for (int m = 1; m <= 8; ++m) {
      for (int r = 1; r <= 8; ++r) demo.set_glyph_pixel(g, m, r, (m * 7 + r * 3 + g) % 4 != 0);
    }
  }
  demo.set_message("Moving letters in the colours of the ring, turning every frame. ");
  for (const char* line : {"The first line", "and a second", "", "after an empty one"}) {
    demo.add_line(line);
  }
  return demo;
}

inline void write_busy_demo(const std::filesystem::path& file) {
  busy_demo().write(file);
}

}  // namespace quor::test
