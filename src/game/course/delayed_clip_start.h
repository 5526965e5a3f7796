#pragma once
// Holds an obstacle's animation controller still until 1 s + delayTime after its segment is
// built, so neighbours move out of step; the controller loops the clip from then on. The two
// steps run by name (Invoke), under the names the derived obstacle gives them.
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/component.h"

class DelayedClipStart : public engine::Behaviour {
 public:
  // The fields; each derived type adds its two step methods.
  static void Describe(engine::TypeBuilder& t);

  static constexpr double START_DELAY = 1.0;

  float delayTime = 0.0f;
  engine::Ref<engine::Animator> animator;

  void OnStart() override;

 protected:
  DelayedClipStart(std::string_view firstStep, std::string_view secondStep)
      : firstStep_(firstStep), secondStep_(secondStep) {}
  // The first step: waits delayTime more. The second: lets the clip run.
  void WaitForDelay();
  void StartClip();

 private:
  std::string_view firstStep_;
  std::string_view secondStep_;
};
