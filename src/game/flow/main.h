#pragma once
// The entry component of the scene "Main": the start-up sequence before its first frame, and the
// application's pause and resume passed on to the ads manager.
#include "engine/core/component.h"

namespace Project {

class Main : public engine::Behaviour {
 public:
  static constexpr int kTargetFrameRate = 60;
  static constexpr float kMaxAspectRatio = 3.0f;

  void OnStart() override;
  void OnApplicationPause(bool isPaused) override;
};

}  // namespace Project
