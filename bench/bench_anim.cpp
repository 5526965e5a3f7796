// Advancing a crowd of running tweens by one frame: coins, blocks, maces and interface effects.
#include <benchmark/benchmark.h>

#include "engine/anim/tween.h"
#include "engine/core/world.h"

namespace {

void BM_AdvanceTweensOneFrame(benchmark::State& state) {
  engine::Engine engine;
  const int count = static_cast<int>(state.range(0));
  std::vector<engine::SceneObject*> objects;
  for (int i = 0; i < count; ++i) {
    auto& o = engine::CreateObject("T" + std::to_string(i));
    // A mix of what the game runs: moves, rotations, scales; all endless so the set stays put.
    switch (i % 3) {
      case 0:
        engine::Tweens::MoveLocalY(o.transform(), 3, 0.6f)
            ->SetEase(engine::Ease::OutCubic)
            .SetLoops(-1, engine::LoopType::Yoyo);
        break;
      case 1:
        engine::Tweens::Rotate(o.transform(), {0, 0, 45}, 2)
            ->SetEase(engine::Ease::InOutCubic)
            .SetLoops(-1, engine::LoopType::Yoyo);
        break;
      default:
        engine::Tweens::Scale(o.transform(), 1.1f, 0.3f)
            ->SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
        break;
    }
  }
  auto& system = engine::TweenSystem::Get();
  for (auto _ : state) system.Step(1.0f / 60, 1.0f / 60);
  state.counters["tweens"] = static_cast<double>(system.count());
}
BENCHMARK(BM_AdvanceTweensOneFrame)->Arg(1000);

}  // namespace
