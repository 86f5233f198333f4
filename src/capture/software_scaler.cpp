#include "capture/software_scaler.h"

#include <algorithm>
#include <cstring>

#include "machine/refresh.h"

namespace quor::capture {

namespace {

// (a * (256 - w) + b * w) / 256, rounded, in each of the four bytes.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, unsigned w) {
  const unsigned v = 256 - w;
  const std::uint32_t even =
      ((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8 & 0x00FF00FFu;
  const std::uint32_t odd =
      ((a >> 8 & 0x00FF00FFu) * v + (b >> 8 & 0x00FF00FFu) * w + 0x00800080u) & 0xFF00FF00u;
  return even | odd;
}

// One shown row between two filtered rows; the rows never overlap, which lets the compiler
// mix several pixels at once.
void mix_rows(const std::uint32_t* __restrict a, const std::uint32_t* __restrict b,
              std::uint32_t* __restrict out, int n, unsigned w) {
  for (int x = 0; x < n; ++x) out[x] = mix(a[x], b[x], w);
}

}  // namespace

std::vector<SoftwareScaler::Tap> SoftwareScaler::taps(int shown, int upscaled, int picture) {
  const int factor = upscaled / picture;
  std::vector<Tap> result;
  for (int i = 0; i < shown; ++i) {
    // The centre of shown pixel i in enlarged pixels, to the nearest 1/256: (i + 1/2) *
    // upscaled / shown - 1/2, held inside the enlarged picture.
    const long long centre = ((2LL * i + 1) * upscaled * 128 + shown / 2) / shown - 128;
    const long long at = std::clamp(centre, 0LL, (upscaled - 1) * 256LL);
    const int first = static_cast<int>(at >> 8);
    const int second = std::min(first + 1, upscaled - 1);
    const int a = first / factor, b = second / factor;
    result.push_back({a, b, a == b ? 0u : static_cast<unsigned>(at & 0xFF)});
  }
  return result;
}

const std::uint32_t* SoftwareScaler::filtered_row(const Byte* indices,
                                                  const std::array<std::uint32_t, 256>& colours,
                                                  int row) {
  const auto slot = static_cast<std::size_t>(row & 1);
  std::uint32_t* line = lines_[slot].data();
  if (line_rows_[slot] == row) return line;
  line_rows_[slot] = row;
  const Byte* in = indices + row * pc::screen_width;
  // Without a linear step across, each picture pixel simply repeats `factor` times.
  const int factor = upscaled_.w / pc::screen_width;
  if (factor * pc::screen_width == shown_.w) {
    for (int x = 0; x < pc::screen_width; ++x)
      std::fill_n(line + x * factor, factor, colours[in[x]]);
    return line;
  }
  for (int x = 0; x < shown_.w; ++x) {
    const Tap& t = columns_[static_cast<std::size_t>(x)];
    line[x] = t.weight == 0 ? colours[in[t.a]] : mix(colours[in[t.a]], colours[in[t.b]], t.weight);
  }
  return line;
}

void SoftwareScaler::scale(const Byte* indices, const std::array<std::uint32_t, 256>& colours,
                           Size upscaled, Size shown, std::uint32_t* out, int pitch) {
  if (!(upscaled == upscaled_ && shown == shown_)) {
    columns_ = taps(shown.w, upscaled.w, pc::screen_width);
    rows_ = taps(shown.h, upscaled.h, pc::screen_height);
    for (auto& line : lines_) line.resize(static_cast<std::size_t>(shown.w));
    upscaled_ = upscaled;
    shown_ = shown;
  }
  line_rows_ = {-1, -1};
  for (int y = 0; y < shown.h; ++y) {
    const Tap& t = rows_[static_cast<std::size_t>(y)];
    const std::uint32_t* a = filtered_row(indices, colours, t.a);
    std::uint32_t* line = out + static_cast<std::ptrdiff_t>(y) * pitch;
    if (t.weight == 0) {
      std::memcpy(line, a, static_cast<std::size_t>(shown.w) * 4);
      continue;
    }
    mix_rows(a, filtered_row(indices, colours, t.b), line, shown.w, t.weight);
  }
}

}  // namespace quor::capture
