#pragma once
// The goal gate: the rider's first touch wins the stage, stops him and plays three finish effects.
#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"

class GoalView : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr double EFFECT1_DELAY = 0.8;
  static constexpr double EFFECT2_DELAY = 1.3;
  static constexpr double EFFECT3_DELAY = 1.7;

  engine::Ref<engine::ParticleSystem> effectGoal1;
  engine::Ref<engine::ParticleSystem> effectGoal2;
  engine::Ref<engine::ParticleSystem> effectGoal3;

  void OnTriggerEnter(engine::Collider& other) override;

  void ShowEffectGoal1();
  void ShowEffectGoal2();
  void ShowEffectGoal3();

  // True once this gate has won its stage; a gate wins at most once.
  bool fired() const { return fired_; }

 private:
  bool fired_ = false;
};
