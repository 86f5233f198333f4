/*
 * Records what the demo shows, then replays it with little more than memory traffic. The capture
 * attaches a front end to a session and packs each frame's first refresh into a list of coloured
 * pixels. The replay stores those pixels into one of two pages, copies that page out as often as
 * the schedule asks, then swaps and clears. Pages and output picture are static buffers shared by
 * all calls, so two replays must not overlap. A checksum lets callers compare the replay's last
 * picture with the captured one.
 */
#include "four_plane_floor.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include "machine/refresh.h"
#include "session/demo_session.h"

namespace quor::bench {

namespace {

constexpr int row_bytes = 4 * 128;  // one row of the 512-pixel screen in the four planes
// With 200 rows a page takes 102400 bytes, so two pages fit the 262144 bytes of the planes.
constexpr int page_bytes = pc::screen_height * row_bytes;

// Keeps the first refresh after each frame's end, as a recording of frames does.
class FrameCapture final : public pc::FrontEnd {
 public:
  explicit FrameCapture(long frames) { captured.frames.resize(static_cast<std::size_t>(frames)); }
  void mode_set(pc::VideoMode) override {}
  bool wants_refresh() override {
    // Polls number the frames from 1. Before the first poll both counters are 0 and nothing is
    // taken; after a capture they are equal again, which declines the frame's second refresh.
    return polls_ > taken_ && polls_ <= static_cast<long>(captured.frames.size());
  }
  void refresh(const pc::Refresh& picture) override {
    if (!wants_refresh()) return;
    FloorFrame& frame = captured.frames[static_cast<std::size_t>(polls_ - 1)];
    for (int y = 0; y < pc::screen_height; ++y) {
      for (int x = 0; x < pc::screen_width; ++x) {
        const Byte colour = picture.pixels[static_cast<std::size_t>(y * pc::screen_width + x)];
        // The low 24 bits hold the offset, the high 8 the colour: y = 1, x = 5, colour 0x20 gives
        // offset 517 and 0x20000205.
        if (colour != 0)
          frame.push_back(static_cast<std::uint32_t>((y * row_bytes + x) | colour << 24));
      }
    }
    captured.last_checksum = picture_checksum(picture.pixels);
    taken_ = polls_;
  }
  void keyboard_poll() override { ++polls_; }
  long taken() const { return taken_; }
  CapturedFrames captured;

 private:
  long polls_ = 0;
  long taken_ = 0;
};

std::array<Byte, 4 * 65536> planes;
std::array<Byte, pc::screen_width * pc::screen_height> picture;

// A row moved or cleared sixteen bytes at a time, unrolled: twenty vector stores a row, where a
// library call or a string instruction would cost more instructions for rows this short.
using Bytes16 = Byte __attribute__((vector_size(16)));
static_assert(pc::screen_width % 16 == 0);

// Copies the 320 shown bytes of each 512-byte row, closing the gaps between rows.
void gather(const Byte* page) {
  for (int row = 0; row < pc::screen_height; ++row) {
    Byte* out = &picture[static_cast<std::size_t>(row * pc::screen_width)];
    const Byte* in = page + row * row_bytes;
#pragma GCC unroll 20
    for (int i = 0; i < pc::screen_width; i += 16) {
      Bytes16 v;
      std::memcpy(&v, in + i, 16);
      std::memcpy(out + i, &v, 16);
    }
  }
}

// Skips the 192 bytes to the right of the screen, which no pixel is stored in.
void clear(Byte* page) {
  const Bytes16 zero{};
  for (int row = 0; row < pc::screen_height; ++row) {
    Byte* out = page + row * row_bytes;
#pragma GCC unroll 20
    for (int i = 0; i < pc::screen_width; i += 16) {
      std::memcpy(out + i, &zero, 16);
    }
  }
}

}  // namespace

CapturedFrames capture_frames(std::span<const Byte> resource_file, long frames) {
  session::DemoSession session;
  FrameCapture capture(frames);
  session.attach(&capture);
  session.end_after(frames);
  session.run(resource_file);
  if (capture.taken() != frames) throw std::runtime_error("the demo showed fewer frames");
  return std::move(capture.captured);
}

std::uint32_t play_floor(const std::vector<FloorFrame>& frames, FloorSchedule schedule) {
  // The planes keep their contents between calls, and the first frame is drawn without a clear
  // before it.
  planes.fill(0);
  Byte* page = planes.data();
  Byte* other = page + page_bytes;
  long number = 1;
  for (const FloorFrame& frame : frames) {
    for (const std::uint32_t pixel : frame) page[pixel & 0xFFFFFF] = static_cast<Byte>(pixel >> 24);
    const int gathers = schedule.every_refresh ? 2 : number >= schedule.from ? 1 : 0;
    for (int g = 0; g < gathers; ++g) gather(page);
    std::swap(page, other);
    // After the swap this is the page drawn next; it still holds the picture of two frames ago.
    clear(page);
    ++number;
  }
  return picture_checksum(picture);
}

// Depends on the order of the pixels, wrapping at 32 bits: 1, 2 gives 33, but 2, 1 gives 63.
std::uint32_t picture_checksum(std::span<const Byte> pixels) {
  std::uint32_t sum = 0;
  for (const Byte v : pixels) sum = sum * 31 + v;
  return sum;
}

}  // namespace quor::bench
