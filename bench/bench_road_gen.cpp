// What a drawn road costs to make, step by step, for a stage at the start of the ramp, in it and
// at its ceiling: drawing the design, laying it out and writing its template, and the whole of
// laying a drawn stage (the template loaded and the road check run on it).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/course/drawn_roads.h"
#include "game/course/road_build.h"
#include "game/course/road_drawer.h"
#include "game/course/road_segment_writer.h"
#include "game/type_registration.h"

namespace {

void BM_DrawDesign(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(course::DrawRoadDesign(stage, course::StageSeed(stage, 0)));
}
BENCHMARK(BM_DrawDesign)->Arg(9)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_BuildAndWriteTemplate(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  const course::RoadDesign design = course::DrawRoadDesign(stage, course::StageSeed(stage, 0));
  for (auto _ : state) {
    std::vector<std::string> faults;
    const auto road = course::BuildRoad(design, design.name, faults);
    if (!road) {
      state.SkipWithError("the design was refused");
      return;
    }
    benchmark::DoNotOptimize(course::SegmentTemplateText(*road));
  }
}
BENCHMARK(BM_BuildAndWriteTemplate)->Arg(9)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LayDrawnRoad(benchmark::State& state) {
  engine::Engine engine;
  skywheel::RegisterAllTypes();
  engine::Log::SetStderrEnabled(false);
  const int stage = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (!course::LayDrawnRoad(stage)) {
      state.SkipWithError("no drawn road");
      break;
    }
    course::ForgetDrawnRoad(stage);
  }
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_LayDrawnRoad)->Arg(9)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Laid a step a frame, as the game does: the longest single step over stages 9 to 108.
void BM_DrawnRoadWorstStep(benchmark::State& state) {
  engine::Engine engine;
  skywheel::RegisterAllTypes();
  engine::Log::SetStderrEnabled(false);
  double worst = 0;  // ms
  int steps = 0, worstStage = 0;
  for (auto _ : state) {
    for (int stage = course::kFirstDrawnStage; stage < course::kFirstDrawnStage + 100; ++stage) {
      course::DrawnRoadLaying laying(stage);
      for (;;) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool done = laying.Step();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++steps;
        if (ms > worst) {
          worst = ms;
          worstStage = stage;
        }
        if (done) break;
      }
      course::ForgetDrawnRoad(stage);
    }
  }
  engine::Log::SetStderrEnabled(true);
  state.counters["worst_step_ms"] = worst;
  state.counters["worst_step_stage"] = worstStage;
  state.counters["steps"] = steps;  // the check is polled on every frame while its worker runs
}
BENCHMARK(BM_DrawnRoadWorstStep)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
