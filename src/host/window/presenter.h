#pragma once
// One way of putting a refresh into the window, scaled as a VGA monitor showed it.

#include <SDL_video.h>

#include <memory>

#include "host/window/drawing_choice.h"
#include "machine/refresh.h"

namespace quor::host {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows `picture` in the window at its size now. `whole`: the window was resized or
  // uncovered, so the black bars and everything around the picture need drawing too.
  virtual void draw(const pc::Refresh& picture, bool whole) = 0;
};

// Throws std::runtime_error when the window cannot be drawn into.
std::unique_ptr<Presenter> make_presenter(Drawing drawing, SDL_Window* window);

}  // namespace quor::host
