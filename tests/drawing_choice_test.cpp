// Who scales the picture: the user's SDL_RENDER_DRIVER first, then whether the display's
// OpenGL is a graphics processor or a software rasteriser.

// virtual_display.h brings GoogleTest in before Xlib.
#include "virtual_display.h"
// clang-format off
#include "host/window/drawing_choice.h"
#include "host/window/window.h"
// clang-format on

#include <algorithm>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace quor::host {
namespace {

TEST(DrawingChoice, SoftwareRasterisersAndNoOpenGLAtAllMeanTheProcessor) {
  struct Case {
    std::optional<std::string> render_driver, opengl_renderer;
    Drawing drawing;
  };
  const std::string llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  for (const Case& c : {
           Case{std::nullopt, llvmpipe, Drawing::processor},
           Case{std::nullopt, "softpipe", Drawing::processor},
           Case{std::nullopt, "Mesa X11 swrast", Drawing::processor},
           Case{std::nullopt, "Software Rasterizer", Drawing::processor},
           Case{std::nullopt, std::nullopt, Drawing::processor},
           Case{std::nullopt, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                Drawing::graphics_processor},
           Case{std::nullopt, "AMD Radeon RX 6600 (radeonsi, navi23)", Drawing::graphics_processor},
           // The user's choice wins either way.
           Case{"opengl", llvmpipe, Drawing::graphics_processor},
           Case{"software", "NVIDIA GeForce RTX 3060/PCIe/SSE2", Drawing::processor},
       }) {
    SCOPED_TRACE(c.render_driver.value_or("(unset)") + ", " +
                 c.opengl_renderer.value_or("(no OpenGL)"));
    EXPECT_EQ(choose_drawing(c.render_driver, c.opengl_renderer), c.drawing);
  }
}

TEST(DrawingChoice, AnXServerRendersDirectlyOnlyThroughDriOrNvidiasGlx) {
  struct Case {
    std::vector<std::string> extensions;
    bool direct;
  };
  for (const Case& c : {
           Case{{}, false},
           Case{{"GLX", "RANDR", "XFree86-DRI"}, false},  // Xvfb, VNC servers
           Case{{"GLX", "DRI3"}, true},
           Case{{"GLX", "DRI2"}, true},
           Case{{"GLX", "NV-GLX"}, true},
       }) {
    std::string names;
    for (const std::string& e : c.extensions) names += e + " ";
    SCOPED_TRACE(names);
    const auto has = [](void* extensions, const char* name) {
      const auto& list = *static_cast<const std::vector<std::string>*>(extensions);
      return std::find(list.begin(), list.end(), name) != list.end();
    };
    EXPECT_EQ(x_server_renders_directly(has, const_cast<std::vector<std::string>*>(&c.extensions)),
              c.direct);
  }
}

TEST(DrawingChoice, XvfbsOpenGLIsFoundToBeASoftwareRasteriser) {
  test::VirtualDisplay display;
  ASSERT_TRUE(display.running()) << "Xvfb did not start";
  setenv("DISPLAY", display.name().c_str(), 1);
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_RENDER_DRIVER");
#if defined(__SANITIZE_ADDRESS__)
  // The OpenGL driver keeps allocations that it unloads with itself, where no suppression can
  // name them; what our code leaks is checked by the other tests.
  __lsan::ScopedDisabler driver_allocations;
#endif
  VideoSubsystem video;
  const std::optional<std::string> name = opengl_renderer_name();
  ASSERT_TRUE(name) << "no OpenGL context on Xvfb";
  EXPECT_EQ(choose_drawing(std::nullopt, name), Drawing::processor) << *name;
  EXPECT_EQ(drawing_for_this_display(), Drawing::processor);
  setenv("SDL_RENDER_DRIVER", "opengl", 1);
  EXPECT_EQ(drawing_for_this_display(), Drawing::graphics_processor) << "the user's choice lost";
}

}  // namespace
}  // namespace quor::host
