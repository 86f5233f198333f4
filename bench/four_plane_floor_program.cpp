// The floor of bench/four_plane_floor.h as a program of its own, for counting its instructions:
//
//   four_plane_floor FILE FRAMES FROM [every-refresh]
//
// captures the pictures of frames 1..FRAMES of FILE, then plays the floor on them (play_floor,
// the part to count: valgrind --tool=callgrind --toggle-collect='*play_floor*'), gathering one
// picture per frame from FROM on, or every refresh. It prints the checksum of the last picture
// gathered and fails if that is not the demo's own last picture.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "four_plane_floor.h"
#include "resources/resource_check.h"

int main(int argc, char** argv) {
  using namespace quor;
  const bool every_refresh = argc == 5 && std::strcmp(argv[4], "every-refresh") == 0;
  if (argc != 4 && !every_refresh) {
    std::fprintf(stderr, "usage: four_plane_floor FILE FRAMES FROM [every-refresh]\n");
    return 2;
  }
  std::vector<Byte> file;
  if (const auto fault = read_resource_file(argv[1], file)) {
    std::fprintf(stderr, "%s\n", fault->c_str());
    return 1;
  }
  const long frames = std::strtol(argv[2], nullptr, 10);
  const long from = std::strtol(argv[3], nullptr, 10);
  if (frames < 1 || from < 1 || from > frames) {
    std::fprintf(stderr, "four_plane_floor: FRAMES and FROM must be 1 <= FROM <= FRAMES\n");
    return 2;
  }
  const bench::CapturedFrames captured = bench::capture_frames(file, frames);
  const std::uint32_t sum = bench::play_floor(captured.frames, {from, every_refresh});
  std::printf("%08x\n", sum);
  if (sum != captured.last_checksum) {
    std::fprintf(stderr, "four_plane_floor: the last picture differs from the demo's\n");
    return 1;
  }
  return 0;
}
