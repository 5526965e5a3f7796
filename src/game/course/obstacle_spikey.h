#pragma once
// Starts a spike trap's stroke clip 1 s + delayTime after its segment is built.
#include "engine/anim/animator.h"
#include "engine/core/component.h"

class ObstacleSpikey : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr double START_DELAY = 1.0;

  float delayTime = 0.0f;
  engine::Ref<engine::Animator> animator;

  void OnStart() override;
  void DownSpikey();
  void DownSpikey2();
};
