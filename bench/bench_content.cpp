// Instantiating a 110-object template: a background stage of towers, as the scenery builds one
// per road segment.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/content/content_types.h"
#include "engine/content/templates.h"
#include "engine/core/world.h"

namespace {

// Builds one template from JSON, then times copying it under a shared parent. Each child carries a
// Tower, so a copy has a number and a reference to handle per child as well as the objects
// themselves.
struct Tower : engine::Behaviour {
  static void Describe(engine::TypeBuilder& t) {
    t.Name("BenchTower");
    t.Field("height", &Tower::height);
    t.Field("top", &Tower::top);
  }
  float height = 200;
  engine::Ref<engine::Transform> top;
};

void BM_InstantiateTemplate(benchmark::State& state) {
  engine::Engine engine;
  engine::RegisterContentTypes();
  // The JSON names this component by the string given in Describe, so the type is registered
  // before Build reads it.
  engine::TypeRegistry::Register<Tower>();
  // The stage root, 11 rows of 10 towers less one, each with its reference to its root.
  nlohmann::json root{{"name", "BackgroundStage"}, {"children", nlohmann::json::array()}};
  for (int i = 0; i < 109; ++i) {
    // Integer division picks the row: the last child, 108, gets x = 8 * 50 - 250 = 150 and z = 10
    // * 50 = 500.
    root["children"].push_back(
        {{"name", "Tower" + std::to_string(i)},
         {"transform", {{"position", {(i % 10) * 50 - 250, -300, (i / 10) * 50}}, {"scale", {15, 205, 15}}}},
         {"components", {{{"type", "BenchTower"}, {"height", 205}, {"top", ""}}}}});
  }
  std::vector<std::string> errors;
  auto proto = engine::TemplateLoader::Build(root, "Bench.json", errors);
  if (!proto) {
    state.SkipWithError(errors.empty() ? "no template" : errors.front().c_str());
    return;
  }
  auto& parent = engine::CreateObject("Scenery");
  for (auto _ : state) {
    engine::SceneObject& copy = engine::Instantiate(*proto, &parent);
    benchmark::DoNotOptimize(&copy);
    // Destruction stays out of the timing, and removing each copy at once keeps them from piling
    // up under the parent.
    state.PauseTiming();
    engine::DestroyImmediate(&copy);
    state.ResumeTiming();
  }
  int objects = 0;
  proto->Visit([&](engine::SceneObject&) { ++objects; });
  state.counters["objects"] = objects;
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
