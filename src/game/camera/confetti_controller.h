#pragma once
// Bursts its confetti effects one after another at shuffled places, without end: two seconds
// after it starts, then a cycle of one burst every 0.6 s, no two bursts of a cycle in one place.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"

class ConfettiController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  std::vector<engine::Ref<engine::ParticleSystem>> effects;  // played in this order
  std::vector<engine::Ref<engine::Transform>> positions;     // reshuffled in place every cycle

  void OnStart() override;

 private:
  engine::Routine Run();
  void Burst(engine::ParticleSystem* effect, engine::Transform* place);
  void Shuffle();
  bool warned_ = false;
};
