// Renderer: one frame of a course (two road segments, 220 towers, the rider, shadows, sky and
// height fog) at 540 x 960 offscreen, with the draw calls it took. Software GL is CPU-bound: cpu_ms
// is the process's CPU per frame (raster threads included), the figure the frame budget is set in;
// the draw-call counter shows the batching.
// SKYWHEEL_BENCH_PICTURE=out.png keeps the last frame.
#include "course.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/gl_window.h"
#include "engine/render/light.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"

namespace {

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_RenderCourseFrame(benchmark::State& state) {
  std::string error;
  auto window = engine::platform::GlWindow::OpenOffscreen(540, 960, &error);
  if (!window) {
    state.SkipWithError(("no offscreen GL: " + error).c_str());
    return;
  }
  {
    engine::Engine e;
    engine::Screen::SetSize(540, 960);
    auto& renderer = e.AddSystem<engine::RenderSystem>(engine::RenderBackend::OpenGL);
    // -1: samples by device, as the game draws (none on a software rasteriser); else forced.
    auto& settings = engine::RenderSettings::Get();
    if (state.range(2) >= 0) {
      settings.antiAliasing = static_cast<int>(state.range(2));
      settings.antiAliasingOnSoftware = true;
    }
    bench::BuildCourse(state.range(0) != 0, state.range(1) != 0);
    e.Frame();
    glFinish();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
      e.Frame();
      glFinish();
    }
    // The whole process's CPU (the raster threads' too) per frame: on a shared machine this holds
    // steadier than wall time, and it is the figure the frame budget is set in.
    state.counters["cpu_ms"] = benchmark::Counter(
        (ProcessCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(state.iterations()));
    state.counters["draw_calls"] = renderer.lastFrame().drawCalls;
    state.counters["triangles"] = renderer.lastFrame().triangles;
    const char* path = std::getenv("SKYWHEEL_BENCH_PICTURE");
    if (path && state.range(0) && state.range(1) && state.range(2) < 0) {  // the game's own frame
      std::vector<std::uint8_t> pixels;
      int w = 0, h = 0;
      if (renderer.ReadScreen(pixels, w, h)) engine::WritePng(path, w, h, pixels);
    }
  }
}
// Args: shadows, fog, anti-aliasing samples (-1 = by device). The first is the game's frame; the
// others show what each costs (multisampling is dear in software GL and next to free on phone GPUs).
BENCHMARK(BM_RenderCourseFrame)
    ->ArgNames({"shadows", "fog", "aa"})
    ->Args({1, 1, -1})
    ->Args({1, 1, 4})
    ->Args({1, 1, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({0, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
