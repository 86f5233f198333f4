#pragma once
// Whether a window manager looks after the window. Without one on X, nobody grants a request
// for full screen, and the window stays as it was while SDL lays it out for the whole desktop.

#include <SDL_video.h>

namespace quor::host {

// True where there is no way to tell (displays other than X).
bool window_manager_runs(SDL_Window* window);

}  // namespace quor::host
