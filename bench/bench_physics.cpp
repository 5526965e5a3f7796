// Physics: one fixed step of a stage-sized world — two 500-unit winding road meshes, 220 static
// boxes (railing posts, props, scenery) and 5 dynamic bodies rolling on the roads; and the same
// with the roads as the game lays them, a deck swept along a spline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/content/mesh_gen.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_mesh.h"

namespace {

// A road deck 10 wide, 0.5 thick, with low kerbs, winding left and right and up and down.
std::shared_ptr<engine::Mesh> WindingRoad(float length, float phase) {
  std::vector<glm::vec3> path;
  for (int i = 0; i <= 250; ++i) {
    const float z = length * static_cast<float>(i) / 250.0f;
    path.emplace_back(12.0f * std::sin(z / 40.0f + phase), 3.0f * std::sin(z / 70.0f), z);
  }
  const std::vector<glm::vec2> profile = {{-5.5f, -0.5f}, {-5.5f, 0.6f}, {-5.0f, 0.6f}, {-5.0f, 0.0f},
                                          {5.0f, 0.0f},   {5.0f, 0.6f},  {5.5f, 0.6f},  {5.5f, -0.5f}};
  return std::make_shared<engine::Mesh>(
      engine::meshes::Sweep(profile, engine::meshes::FramesAlong(path), true));
}

// The centre line of WindingRoad as spline nodes 12 apart, with the road's own profile: an
// 8-wide deck in cells 1.5 long and half its width across, as the shipped roads are built.
void SplineRoad(engine::SceneObject& road, float length, float phase) {
  auto& spline = road.AddComponent<engine::Spline>();
  spline.samplesPerSegment = 8;
  std::vector<engine::SplineNode> nodes;
  const int count = static_cast<int>(length / 12.0f);
  for (int i = 0; i <= count; ++i) {
    const float z = length * static_cast<float>(i) / static_cast<float>(count);
    engine::SplineNode n;
    n.position = {12.0f * std::sin(z / 40.0f + phase), 3.0f * std::sin(z / 70.0f), z};
    n.direction = n.position;  // smooth, from the neighbours
    nodes.push_back(n);
  }
  spline.SetNodes(nodes);
  engine::SceneObject& surface = engine::CreateObject("Surface");
  surface.SetParent(&road, false);
  surface.SetTag("Road");
  auto& deck = surface.AddComponent<engine::SplineProfileMesh>();
  deck.profile = {{-4, 0}, {0, 0}, {4, 0}};
  deck.step = 1.5f;
  deck.spline = &spline;
  surface.AddComponent<engine::MeshCollider>();
  deck.Rebuild();
}

struct StageWorld {
  engine::Engine engine;
  std::vector<engine::RigidBody*> bodies;
  std::vector<glm::vec3> starts;
  std::size_t triangles = 0;

  explicit StageWorld(bool splineRoads = false) {
    for (int r = 0; r < 2; ++r) {
      engine::SceneObject& road = engine::CreateObject("Road");
      road.transform().SetPosition({0, 0, 500.0f * static_cast<float>(r)});
      if (splineRoads) {
        SplineRoad(road, 500, static_cast<float>(r));
        triangles += road.GetComponentInChildren<engine::MeshCollider>()->sharedMesh->triangleCount();
        continue;
      }
      auto& mc = road.AddComponent<engine::MeshCollider>();
      mc.sharedMesh = WindingRoad(500, static_cast<float>(r));
      triangles += mc.sharedMesh->triangleCount();
    }
    for (int i = 0; i < 220; ++i) {
      engine::SceneObject& box = engine::CreateObject("Box");
      const float z = static_cast<float>(i) * 4.5f;
      box.transform().SetPosition({(i % 2 ? 1.0f : -1.0f) * (20.0f + static_cast<float>(i % 7)), 1.0f, z});
      box.AddComponent<engine::BoxCollider>().size = {1, 2, 1};
    }
    for (int i = 0; i < 5; ++i) {
      engine::SceneObject& ball = engine::CreateObject("Wheel");
      const float z = 5.0f + 3.0f * static_cast<float>(i);
      const glm::vec3 start(12.0f * std::sin(z / 40.0f), 3.0f * std::sin(z / 70.0f) + 1.0f, z);
      ball.transform().SetPosition(start);
      ball.AddComponent<engine::SphereCollider>().radius = splineRoads ? 0.67f : 0.5f;
      auto& body = ball.AddComponent<engine::RigidBody>();
      body.SetMaxAngularVelocity(30);
      bodies.push_back(&body);
      starts.push_back(start);
    }
    Reset();
    for (int i = 0; i < 10; ++i) Step();  // settle onto the road
  }
  void Reset() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      bodies[i]->sceneObject().transform().SetPosition(starts[i]);
      bodies[i]->SetVelocity({0, 0, 20});
    }
  }
  void Step() { engine.GetSystem<engine::PhysicsSystem>()->PhysicsStep(0.02f); }
};

// Steps the stage, back to the start before the bodies run off the end (2 s at 20 units/s).
void StepStage(benchmark::State& state, bool splineRoads) {
  StageWorld world(splineRoads);
  int steps = 0;
  for (auto _ : state) {
    world.Step();
    if (++steps % 100 == 0) world.Reset();
  }
  int onRoad = 0;
  for (auto* b : world.bodies) onRoad += b->sceneObject().transform().position().y > -1.0f ? 1 : 0;
  state.counters["road_triangles"] = static_cast<double>(world.triangles);
  state.counters["bodies_on_road"] = onRoad;
}

void BM_PhysicsStepStage(benchmark::State& state) { StepStage(state, false); }
BENCHMARK(BM_PhysicsStepStage)->Unit(benchmark::kMicrosecond);

// The same stage with the roads the game lays: decks swept along splines, wheels the rider's size.
void BM_PhysicsStepSplineRoads(benchmark::State& state) { StepStage(state, true); }
BENCHMARK(BM_PhysicsStepSplineRoads)->Unit(benchmark::kMicrosecond);

// Raycast down onto the roads from above, as a follow camera or a ground probe would.
void BM_RaycastOntoRoad(benchmark::State& state) {
  StageWorld world;
  float z = 0;
  for (auto _ : state) {
    engine::RaycastHit hit;
    benchmark::DoNotOptimize(engine::Physics::Raycast({0, 50, z}, {0, -1, 0}, hit));
    z = z > 990 ? 0 : z + 1.3f;
  }
}
BENCHMARK(BM_RaycastOntoRoad)->Unit(benchmark::kMicrosecond);

}  // namespace
