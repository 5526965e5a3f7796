#include "game/camera/confetti_controller.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"

void ConfettiController::Describe(engine::TypeBuilder& t) {
  t.Field("effects", &ConfettiController::effects);
  t.Field("positions", &ConfettiController::positions);
}

void ConfettiController::OnStart() { StartRoutine(Run()); }

engine::Routine ConfettiController::Run() {
  co_await engine::WaitSeconds(2.0);
  // A cycle without effects or places would never wait: nothing to do, and no endless loop.
  if (effects.empty() || positions.empty()) {
    engine::Log::Warning("ConfettiController on '" + name() + "' needs effects and positions");
    co_return;
  }
  // One routine throughout, so each cycle starts in the frame the last one ended. It ends with the
  // object: its routines die with it.
  for (;;) {
    Shuffle();
    std::vector<engine::Ref<engine::Transform>> stack = positions;  // taken from the back
    for (std::size_t i = 0; i < effects.size(); ++i) {
      engine::Transform* place = nullptr;
      if (!stack.empty()) {
        place = stack.back().get();
        stack.pop_back();
      } else if (!warned_) {
        warned_ = true;
        engine::Log::Warning("ConfettiController on '" + name() + "' has fewer positions than effects");
      }
      Burst(effects[i].get(), place);
      co_await engine::WaitSeconds(0.6);
    }
  }
}

void ConfettiController::Shuffle() {
  const int n = static_cast<int>(positions.size());
  for (int i = 0; i < n; ++i) {
    const int j = engine::Random::Range(i, n);  // i..n-1
    std::swap(positions[static_cast<std::size_t>(i)], positions[static_cast<std::size_t>(j)]);
  }
}

void ConfettiController::Burst(engine::ParticleSystem* effect, engine::Transform* place) {
  if (!effect || !place) return;
  effect->transform().SetParent(place, true);
  effect->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
  effect->Play(true);
}
