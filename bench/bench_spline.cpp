// Projecting a point onto a road-length spline: what the follow camera does every physics step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/spline/spline.h"

namespace {

void BM_ProjectOntoRoadSpline(benchmark::State& state) {
  engine::Engine engine;
  auto& road = engine::CreateObject("Road");
  auto& spline = road.AddComponent<engine::Spline>();
  // A winding 500-unit road: a node every 12.5 units, swinging and climbing.
  std::vector<engine::SplineNode> nodes;
  for (int i = 0; i <= 40; ++i) {
    const float z = 12.5f * static_cast<float>(i);
    const glm::vec3 p(8 * std::sin(z * 0.03f), 3 * std::sin(z * 0.05f), z);
    nodes.push_back({p, p, {0, 1, 0}});  // smooth tangents from the neighbours
  }
  spline.SetNodes(nodes);
  float z = 0;
  for (auto _ : state) {
    // A rider wandering along the road, a little off the surface.
    z += 0.37f;
    if (z > 500) z = 0;
    const auto hit = spline.Project({8 * std::sin(z * 0.03f) + 1.5f, 3 * std::sin(z * 0.05f) + 1.0f, z});
    benchmark::DoNotOptimize(hit);
  }
  state.counters["samples"] = static_cast<double>(spline.samples().size());
  state.counters["length"] = spline.length();
}
BENCHMARK(BM_ProjectOntoRoadSpline);

}  // namespace
