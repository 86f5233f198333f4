#pragma once
// Who scales the picture: the graphics processor through SDL's renderer, or our processor
// straight into the window's own pixels. An OpenGL that is itself a software rasteriser
// (virtual machines, remote desktops, Xvfb) costs several cores for what the processor does
// with a fraction of one, so it counts as no graphics processor at all.

#include <optional>
#include <string>

namespace quor::host {

enum class Drawing { graphics_processor, processor };

// render_driver: the user's SDL_RENDER_DRIVER, which wins; opengl_renderer: what the display's
// OpenGL calls itself (GL_RENDERER), nothing when it has none.
Drawing choose_drawing(const std::optional<std::string>& render_driver,
                       const std::optional<std::string>& opengl_renderer);

// GL_RENDERER of an OpenGL context on the current display, nothing when none can be made.
// Needs SDL's video subsystem.
std::optional<std::string> opengl_renderer_name();

// Whether an X server could give OpenGL a graphics processor at all: only through direct
// rendering (DRI2, DRI3) or NVIDIA's own GLX (NV-GLX). has_extension asks the server.
bool x_server_renders_directly(bool (*has_extension)(void* display, const char* name),
                               void* display);

// The choice for this process: SDL_RENDER_DRIVER from the environment; else, on an X server
// that cannot render directly (Xvfb, VNC and other remote desktops), the processor without
// loading OpenGL; else the display's OpenGL, looked at only then.
Drawing drawing_for_this_display();

}  // namespace quor::host
