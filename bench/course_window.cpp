// The benchmark course in a window, drawn and presented every frame until the window is closed
// (or for --frames N), so whole-process tools can time its frames and start-up beside other
// programs. --size WxH (default 540x960); --no-shadows, --no-fog to leave those out.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "course.h"
#include "engine/core/engine.h"
#include "engine/platform/gl_window.h"
#include "engine/platform/platform_loop.h"
#include "engine/render/render_system.h"

int main(int argc, char** argv) {
  engine::platform::WindowOptions wo;
  wo.title = "Skywheel course";
  wo.vsync = false;
  bool shadows = true, fog = true;
  engine::platform::LoopOptions lo;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &wo.width, &wo.height) != 2 || wo.width <= 0 || wo.height <= 0) {
        std::fprintf(stderr, "course_window: --size needs WIDTHxHEIGHT\n");
        return 1;
      }
    } else if (a == "--frames" && i + 1 < argc) {
      lo.frames = std::atoi(argv[++i]);
    } else if (a == "--no-shadows") {
      shadows = false;
    } else if (a == "--no-fog") {
      fog = false;
    } else {
      std::fprintf(stderr, "usage: course_window [--size WxH] [--frames N] [--no-shadows] [--no-fog]\n");
      return 1;
    }
  }
  std::string error;
  auto window = engine::platform::GlWindow::Open(wo, &error);
  if (!window) {
    std::fprintf(stderr, "course_window: %s\n", error.c_str());
    return 2;
  }
  engine::Engine e;
  engine::platform::UpdateScreenSize(*window);
  e.AddSystem<engine::RenderSystem>(engine::RenderBackend::OpenGL);
  bench::BuildCourse(shadows, fog);
  const int frames = engine::platform::RunWindowLoop(e, *window, lo);
  std::printf("course_window: %d frames\n", frames);
  return 0;
}
