#include "host/window/drawing_choice.h"

#include <SDL.h>

#include <array>
#include <cstdlib>

namespace quor::host {

namespace {

constexpr unsigned gl_renderer = 0x1F01;  // GL_RENDERER, without the GL headers

bool is_software_rasteriser(const std::string& name) {
  constexpr std::array names{"llvmpipe", "softpipe", "swrast", "Software Rasterizer"};
  for (const char* n : names) {
    if (name.find(n) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

Drawing choose_drawing(const std::optional<std::string>& render_driver,
                       const std::optional<std::string>& opengl_renderer) {
  if (render_driver) {
    return *render_driver == "software" ? Drawing::processor : Drawing::graphics_processor;
  }
  if (!opengl_renderer || is_software_rasteriser(*opengl_renderer)) return Drawing::processor;
  return Drawing::graphics_processor;
}

std::optional<std::string> opengl_renderer_name() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return std::nullopt;
  std::optional<std::string> name;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = get_string ? get_string(gl_renderer) : nullptr;
    if (text) name = reinterpret_cast<const char*>(text);
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return name;
}

Drawing drawing_for_this_display() {
  if (const char* driver = std::getenv("SDL_RENDER_DRIVER"); driver && *driver) {
    return choose_drawing(std::string(driver), std::nullopt);
  }
  return choose_drawing(std::nullopt, opengl_renderer_name());
}

}  // namespace quor::host
