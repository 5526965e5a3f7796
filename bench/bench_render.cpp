// Renderer: one frame of a course (two road segments, 220 towers, the rider, shadows, sky and
// height fog) at 540 x 960 offscreen, with the draw calls it took. Software GL is CPU-bound, so
// wall time per frame is the figure; the draw-call counter shows the batching.
// SKYWHEEL_BENCH_PICTURE=out.png keeps the last frame.
#include "course.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/gl_window.h"
#include "engine/render/light.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"

namespace {

void BM_RenderCourseFrame(benchmark::State& state) {
  engine::platform::WindowOptions wo;
  wo.offscreen = true;
  wo.vsync = false;
  std::string error;
  auto window = engine::platform::GlWindow::Open(wo, &error);
  if (!window) {
    state.SkipWithError(("no offscreen GL: " + error).c_str());
    return;
  }
  {
    engine::Engine e;
    engine::Screen::SetSize(540, 960);
    auto& renderer = e.AddSystem<engine::RenderSystem>(engine::RenderBackend::OpenGL);
    engine::RenderSettings::Get().antiAliasing = static_cast<int>(state.range(2));
    bench::BuildCourse(state.range(0) != 0, state.range(1) != 0);
    e.Frame();
    glFinish();
    for (auto _ : state) {
      e.Frame();
      glFinish();
    }
    state.counters["draw_calls"] = renderer.lastFrame().drawCalls;
    state.counters["triangles"] = renderer.lastFrame().triangles;
    const char* path = std::getenv("SKYWHEEL_BENCH_PICTURE");
    if (path && state.range(0) && state.range(1) && state.range(2)) {  // the game's own frame
      std::vector<std::uint8_t> pixels;
      int w = 0, h = 0;
      if (renderer.ReadScreen(pixels, w, h)) engine::WritePng(path, w, h, pixels);
    }
  }
}
// Args: shadows, fog, anti-aliasing samples. The first is the game's frame; the others show what
// each pass costs (multisampling is dear in software GL and next to free on phone GPUs).
BENCHMARK(BM_RenderCourseFrame)
    ->ArgNames({"shadows", "fog", "aa"})
    ->Args({1, 1, 4})
    ->Args({1, 1, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({0, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
