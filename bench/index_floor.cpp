// The memory work of the demo's frames and nothing else, the floor that a recording without
// pictures to encode is measured against: per frame the back page cleared, the crawl's 63 rows
// of 320 pixels, 70 stars and the scroller's 320 columns of 8 pixels written into four planes,
// and the shown page gathered from the planes into colour indices twice, once per refresh.
//
//   index_floor FRAMES
//
// plays FRAMES frames and prints a checksum of the last gathered page, so that no store can be
// left out.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int line_bytes = 128;  // a 512-pixel virtual screen
constexpr int width = 320;
constexpr int height = 200;
constexpr int crawl_rows = 63;
constexpr int stars = 70;
constexpr int scroller_rows = 8;

using Plane = std::array<std::uint8_t, 65536>;
std::array<Plane, 4> planes;
std::array<std::uint8_t, width * height> indices;

void put_pixel(int x, int y, std::uint8_t colour) {
  planes[x & 3][(y * line_bytes + x / 4) & 0xFFFF] = colour;
}

void clear_page(int page_y) {
  for (Plane& plane : planes) {
    for (int row = 0; row < height; ++row) {
      std::memset(&plane[(page_y + row) * line_bytes], 0, width / 4);
    }
  }
}

void gather(int page_y) {
  std::uint8_t* out = indices.data();
  for (int row = 0; row < height; ++row) {
    const int base = (page_y + row) * line_bytes;
    for (int group = 0; group < width / 4; ++group) {
      for (int p = 0; p < 4; ++p) *out++ = planes[p][base + group];
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: index_floor FRAMES\n");
    return 2;
  }
  const long frames = std::strtol(argv[1], nullptr, 10);
  std::array<int, width> wave;
  for (int x = 0; x < width; ++x) wave[x] = 60 + (x * 7) % 62;
  int page_y = 0;
  for (long frame = 1; frame <= frames; ++frame) {
    for (int row = 0; row < crawl_rows; ++row) {
      const int y = page_y + height - 1 - 2 * row;
      for (int x = 0; x < width; ++x) put_pixel(x, y, static_cast<std::uint8_t>(row + 1));
    }
    for (int s = 0; s < stars; ++s) {
      put_pixel(static_cast<int>((s * 37 + frame) % width),
                page_y + static_cast<int>((s * 13 + frame) % height), static_cast<std::uint8_t>(s));
    }
    for (int x = 0; x < width; ++x) {
      const int top = page_y + wave[(x + frame) % width];
      for (int r = 0; r < scroller_rows; ++r)
        put_pixel(x, top + r, static_cast<std::uint8_t>(66 + r));
    }
    // The page drawn is shown for the frame's two refreshes; the other page becomes the back.
    gather(page_y);
    gather(page_y);
    page_y = page_y == 200 ? 0 : 200;
    clear_page(page_y);
  }
  std::uint32_t sum = 0;
  for (const std::uint8_t v : indices) sum = sum * 31 + v;
  std::printf("%08x\n", sum);
  return 0;
}
