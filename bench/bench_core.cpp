// Engine core: dispatching OnUpdate to many behaviours, and cloning a template-sized subtree.
#include <benchmark/benchmark.h>

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/world.h"

namespace {

class Spinner : public engine::Behaviour {
 public:
  float angle = 0;
  void OnUpdate() override { angle += 1.0f; }
};

class Holder : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;
  float speed = 1;
  static void Describe(engine::TypeBuilder& t) {
    t.Field("target", &Holder::target);
    t.Field("speed", &Holder::speed);
  }
};

// Per frame with 1,000 behaviours; the counter reports ns per behaviour.
void BM_UpdateDispatch1000(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 1000; ++i) e.scenes().active().CreateObject("s").AddComponent<Spinner>();
  e.Frame();
  for (auto _ : state) {
    e.Frame();
  }
  state.counters["ns_per_behaviour"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch1000);

// An empty frame, to subtract from the figure above.
void BM_EmptyFrame(benchmark::State& state) {
  engine::Engine e;
  for (auto _ : state) e.Frame();
}
BENCHMARK(BM_EmptyFrame);

// Looking a system up among a game's eight, as components do several times a frame (the physics
// of a raycast, the input of a touch, the audio of a sound).
template <int N>
class NumberedSystem : public engine::System {};

template <int... N>
void AddNumberedSystems(engine::Engine& e, std::integer_sequence<int, N...>) {
  (e.AddSystem<NumberedSystem<N>>(), ...);
}

void AddEightSystems(engine::Engine& e) { AddNumberedSystems(e, std::make_integer_sequence<int, 8>{}); }

void BM_GetSystemAmongEight(benchmark::State& state) {
  engine::Engine e;
  AddEightSystems(e);
  for (auto _ : state) {
    benchmark::DoNotOptimize(e.GetSystem<NumberedSystem<7>>());
    benchmark::DoNotOptimize(e.GetSystem<NumberedSystem<3>>());
  }
}
BENCHMARK(BM_GetSystemAmongEight);

// An empty frame of an engine with eight systems.
void BM_EmptyFrameEightSystems(benchmark::State& state) {
  engine::Engine e;
  AddEightSystems(e);
  for (auto _ : state) e.Frame();
}
BENCHMARK(BM_EmptyFrameEightSystems);

// A 110-object subtree (a stage-sized template) with a component and a reference on each object.
void BM_Clone110(benchmark::State& state) {
  engine::Engine e;
  auto original = std::make_unique<engine::SceneObject>("root");
  std::vector<engine::SceneObject*> all{original.get()};
  for (int i = 1; i < 110; ++i) {
    auto& parent = *all[static_cast<std::size_t>((i - 1) / 4)];
    all.push_back(&parent.CreateChild("node" + std::to_string(i)));
  }
  for (auto* o : all) o->AddComponent<Holder>().target = all[0];
  for (auto _ : state) {
    auto copy = original->Clone();
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_Clone110)->Unit(benchmark::kMicrosecond);

}  // namespace
