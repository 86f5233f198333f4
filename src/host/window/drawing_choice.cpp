/*
 * Picks who draws by asking the cheapest question first: the environment variable, then the X
 * server's extensions, and only then a real OpenGL context made on a hidden window.
 * choose_drawing() holds the rule itself and touches neither SDL nor the environment;
 * drawing_for_this_display() gathers its inputs.
 */
#include "host/window/drawing_choice.h"

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace quor::host {

namespace {

constexpr unsigned gl_renderer = 0x1F01;  // GL_RENDERER, without the GL headers

// Looks for a part of the name, case-sensitively, because drivers add details: "llvmpipe (LLVM,
// 256 bits)" matches "llvmpipe".
bool is_software_rasteriser(const std::string& name) {
  constexpr std::array names{"llvmpipe", "softpipe", "swrast", "Software Rasterizer"};
  for (const char* n : names) {
    if (name.find(n) != std::string::npos) return true;
  }
  return false;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Fits XQueryExtension to the callback of x_server_renders_directly(), whose void* keeps Xlib's
// types out of the header. The three numbers are required by the call and dropped.
bool x_has_extension(void* display, const char* name) {
  int opcode = 0, event = 0, error = 0;
  return XQueryExtension(static_cast<Display*>(display), name, &opcode, &event, &error);
}

// False only when SDL draws on an X server that cannot render directly: opening an OpenGL
// context there (~170 ms to load a software rasteriser) would tell nothing new.
bool opengl_may_have_a_graphics_processor() {
  const char* video_driver = SDL_GetCurrentVideoDriver();
  if (!video_driver || std::strcmp(video_driver, "x11") != 0) return true;
  Display* display = XOpenDisplay(nullptr);
  // Without an answer from the server the OpenGL probe has to decide, so this says true.
  if (!display) return true;
  const bool direct = x_server_renders_directly(x_has_extension, display);
  XCloseDisplay(display);
  return direct;
}
#else
bool opengl_may_have_a_graphics_processor() {
  return true;
}
#endif

}  // namespace

bool x_server_renders_directly(bool (*has_extension)(void* display, const char* name),
                               void* display) {
  constexpr std::array names{"DRI3", "DRI2", "NV-GLX"};
  for (const char* n : names) {
    if (has_extension(display, n)) return true;
  }
  return false;
}

Drawing choose_drawing(const std::optional<std::string>& render_driver,
                       const std::optional<std::string>& opengl_renderer) {
  // Any driver named other than "software" counts as the graphics processor, and opengl_renderer
  // is not looked at.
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
    // Copied into a string here, while the context that owns the text still exists.
    if (text) name = reinterpret_cast<const char*>(text);
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return name;
}

Drawing drawing_for_this_display() {
  // A variable set to nothing counts as not set.
  if (const char* driver = std::getenv("SDL_RENDER_DRIVER"); driver && *driver) {
    return choose_drawing(std::string(driver), std::nullopt);
  }
  if (!opengl_may_have_a_graphics_processor()) return Drawing::processor;
  return choose_drawing(std::nullopt, opengl_renderer_name());
}

}  // namespace quor::host
