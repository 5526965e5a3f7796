// The course's costs: laying the next road (segment, tower field and crane in one CreateOneRoad
// call, which must not hitch a frame: goal 4 ms), and the CPU time of a frame of the course with
// two segments and all their obstacles moving (no renderer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "game/type_registration.h"
#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "game/course/background_controller.h"
#include "game/course/road_controller.h"
#include "game/course/road_level.h"
#include "game/data/player_data_manager.h"

namespace {

// The shipped road and scenery controllers in a stage scene, as the stage template holds them.
struct CourseStage {
  explicit CourseStage(int stage) {
    engine.AddSystem<engine::PhysicsSystem>();
    engine.AddSystem<engine::TweenSystem>();
    engine.AddSystem<engine::AnimationSystem>();
    skywheel::RegisterAllTypes();
    engine.scenes().Register("Stage", [](engine::Scene&) {});
    engine.scenes().LoadNow("Stage");
    PlayerDataManagerReference::GetInstance().data.currentStage = stage;
    const auto* bg = engine::Resources::LoadTemplate("Prefabs/Course/BackgroundController");
    const auto* rc = engine::Resources::LoadTemplate("Prefabs/Course/RoadController");
    if (!bg || !rc) return;
    engine::Instantiate(*bg);
    roads = engine::Instantiate(*rc).GetComponent<RoadController>();
  }
  // False, with the benchmark marked failed, when the shipped controllers are missing.
  bool Loaded(benchmark::State& state) const {
    if (!roads) state.SkipWithError("no shipped road controller");
    return roads != nullptr;
  }
  engine::Engine engine;
  RoadController* roads = nullptr;
};

void BM_CreateOneRoad(benchmark::State& state) {
  CourseStage stage(1);
  if (!stage.Loaded(state)) return;
  RoadController& rc = *stage.roads;
  const int n = static_cast<int>(rc.listRoadLevels.size());
  int id = 2;
  double worst = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    rc.CreateOneRoad(id % n);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    worst = std::max(worst, ms);
    ++id;
    state.PauseTiming();
    stage.engine.Frame();  // the oldest segment goes at the end of the frame, as in play
    state.ResumeTiming();
  }
  state.counters["worst_ms"] = worst;
  state.counters["segments"] = static_cast<double>(rc.sceneObject().children().size());
}
BENCHMARK(BM_CreateOneRoad)->Unit(benchmark::kMillisecond)->Iterations(48);

// The first frame after a build: the new segment's colliders enter the physics world, its
// behaviours start, the oldest segment and its scenery are destroyed.
void BM_FrameAfterNextRoad(benchmark::State& state) {
  CourseStage stage(1);
  if (!stage.Loaded(state)) return;
  RoadController& rc = *stage.roads;
  const int n = static_cast<int>(rc.listRoadLevels.size());
  int id = 2;
  for (auto _ : state) {
    state.PauseTiming();
    rc.CreateOneRoad(id++ % n);
    state.ResumeTiming();
    stage.engine.Frame();
  }
}
BENCHMARK(BM_FrameAfterNextRoad)->Unit(benchmark::kMillisecond)->Iterations(48);

// The frame that lays the next road as the game has it: the follow camera's downward ray later in
// the same frame makes physics take in the new segment's colliders (shapes, seam linking) at once,
// and the oldest segment goes at its end. Split into its parts, worst and mean over the roads.
void BM_NextRoadFrameParts(benchmark::State& state) {
  CourseStage stage(1);
  if (!stage.Loaded(state)) return;
  RoadController& rc = *stage.roads;
  const int n = static_cast<int>(rc.listRoadLevels.size());
  int id = 2;
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  double worst = 0, build = 0, colliders = 0, rest = 0;
  int worstTemplate = -1;
  for (auto _ : state) {
    const int built = id++ % n;
    const auto t0 = Clock::now();
    rc.CreateOneRoad(built);
    const auto t1 = Clock::now();
    engine::RaycastHit hit;
    engine::Physics::Raycast(rc.road1->GetStartPos() + glm::vec3(0, 1, 0), {0, -1, 0}, hit);
    const auto t2 = Clock::now();
    stage.engine.Frame();  // the oldest segment and its scenery go here
    const auto t3 = Clock::now();
    build += ms(t0, t1);
    colliders += ms(t1, t2);
    rest += ms(t2, t3);
    if (ms(t0, t3) > worst) {
      worst = ms(t0, t3);
      worstTemplate = built;
    }
  }
  const auto k = static_cast<double>(state.iterations());
  state.counters["worst_ms"] = worst;
  state.counters["worst_template"] = worstTemplate;
  state.counters["build_ms"] = build / k;
  state.counters["colliders_ms"] = colliders / k;
  state.counters["frame_and_destroy_ms"] = rest / k;
}
BENCHMARK(BM_NextRoadFrameParts)->Unit(benchmark::kMillisecond)->Iterations(48);

// A frame of the course: the two busiest segments (stage 7: the gauntlet with the finale behind
// it), every hammer, spike trap, mace, block and buoy moving, coins spinning; physics, tweens and
// animation run, nothing is drawn.
void BM_CourseFrame(benchmark::State& state) {
  CourseStage stage(7);
  if (!stage.Loaded(state)) return;
  for (int i = 0; i < 6 * 60; ++i) stage.engine.Frame();  // past every start-up delay
  int animators = 0;
  stage.engine.scenes().VisitObjects([&](engine::SceneObject& o) {
    if (auto* a = o.GetComponent<engine::Animator>(); a && a->enabled()) ++animators;
  });
  for (auto _ : state) stage.engine.Frame();
  state.counters["moving_animators"] = animators;
  state.counters["tweens"] = static_cast<double>(engine::TweenSystem::Get().count());
}
BENCHMARK(BM_CourseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
