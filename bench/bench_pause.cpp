// Pausing and resuming a whole course: two road segments of 40 bent pieces each (spline, bent
// road mesh, mesh collider), railings, 300 coins with a script each and a few rolling bodies,
// all under one Pausable. One iteration = a pause frame and a resume frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_mesh.h"
#include "game/camera/pausable.h"

namespace {

class Coin : public engine::Behaviour {
 public:
  void OnUpdate() override { transform().Rotate({0, 1, 0}); }
};

struct Course {
  engine::Engine engine;
  Pausable* pausable = nullptr;

  Course() {
    engine::SceneObject& stage = engine::CreateObject("Stage");
    pausable = &stage.AddComponent<Pausable>();
    for (int segment = 0; segment < 2; ++segment) {
      engine::SceneObject& root = stage.CreateChild("Segment" + std::to_string(segment));
      for (int piece = 0; piece < 40; ++piece) {
        const float z = 500.0f * static_cast<float>(segment) + 12.0f * static_cast<float>(piece);
        engine::SceneObject& bend = root.CreateChild("Bend");
        bend.AddComponent<engine::Spline>().SetNodes(
            {{{0, 0, z}, {2, 0, z + 4}}, {{1, 0.5f, z + 12}, {1, 0.5f, z + 16}}});
        engine::SceneObject& surface = bend.CreateChild("Surface");
        surface.SetTag("Road");
        surface.AddComponent<engine::MeshCollider>();  // first, so the built mesh reaches it
        auto& mesh = surface.AddComponent<engine::SplineProfileMesh>();
        mesh.width = 10;
        mesh.step = 0.5f;
        engine::SceneObject& railing = bend.CreateChild("Railing");
        auto& rail = railing.AddComponent<engine::SplineProfileMesh>();
        rail.profile = {{-5.2f, 0}, {-5.2f, 1}, {-5, 1}, {-5, 0}};
        rail.closed = true;
      }
      for (int i = 0; i < 150; ++i) {
        engine::SceneObject& coin = root.CreateChild("Coin");
        coin.transform().SetPosition({0, 1, 500.0f * static_cast<float>(segment) + 3.0f * static_cast<float>(i)});
        coin.AddComponent<engine::SphereCollider>().isTrigger = true;
        coin.AddComponent<Coin>();
      }
    }
    for (int i = 0; i < 5; ++i) {
      engine::SceneObject& ball = stage.CreateChild("Ball");
      ball.transform().SetPosition({0, 1, 10.0f + 5.0f * static_cast<float>(i)});
      ball.AddComponent<engine::SphereCollider>();
      ball.AddComponent<engine::RigidBody>().SetVelocity({0, 0, 10});
    }
    engine.StepFrames(5);
  }
};

void BM_PauseResumeCourse(benchmark::State& state) {
  Course course;
  for (auto _ : state) {
    course.pausable->pausing = true;
    course.engine.StepFrames(1);
    course.pausable->pausing = false;
    course.engine.StepFrames(1);
  }
  state.counters["paused_scripts"] = static_cast<double>(course.pausable->pausingBehaviours.size());
}
BENCHMARK(BM_PauseResumeCourse)->Unit(benchmark::kMicrosecond);

// The same two frames without a pause, for the frame's own cost.
void BM_TwoFramesOfTheCourse(benchmark::State& state) {
  Course course;
  for (auto _ : state) course.engine.StepFrames(2);
}
BENCHMARK(BM_TwoFramesOfTheCourse)->Unit(benchmark::kMicrosecond);

}  // namespace
