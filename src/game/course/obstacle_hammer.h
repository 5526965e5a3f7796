#pragma once
// Starts a hammer's swing clip 1 s + delayTime after its segment is built, so neighbours swing
// out of step; the animation controller loops it from then on.
#include "engine/anim/animator.h"
#include "engine/core/component.h"

class ObstacleHammer : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr double START_DELAY = 1.0;

  float delayTime = 0.0f;
  engine::Ref<engine::Animator> animator;

  void OnStart() override;
  void RotateHammer();
  void RotateHammer2();
};
