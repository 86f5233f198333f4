#pragma once
// Where the 320x200 picture goes in a window or a video: a VGA monitor showed it at 4:3, each
// pixel five wide by six tall. It is enlarged by whole numbers first (nearest neighbour, so every
// pixel stays a sharp block of equal size) and the rest of the way by linear filtering.

namespace quor::capture {

struct Size {
  int w = 0, h = 0;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The window of --scale n: n times 320x240.
Size window_size(int scale);

// The largest scale up to `scale` whose window fits `desktop`, at least 1.
int fitting_scale(int scale, Size desktop);

// The largest 4:3 rectangle centred in `output`, black bars around it.
Rect letterbox(Size output);

// The whole-number enlargement of 320x200 that just covers `shown`, so the linear step only
// ever shrinks; a `limit` side of 0 means no limit, otherwise the factors stay within it.
Size upscaled_size(Size shown, Size limit);

}  // namespace quor::capture
