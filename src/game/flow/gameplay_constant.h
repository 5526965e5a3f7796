#pragma once
// Tuning constants of a run. The component only records itself in Instance; the values are
// static, not scene settings.
#include <cstdint>

#include "engine/core/component.h"

class GameplayConstant : public engine::Behaviour {
 public:
  static constexpr std::int32_t ROAD_LENGTH_V2 = 500;
  static constexpr float BALL_MOVE_COEFFICIENT = 10.0f;  // kept for content that names it
  static constexpr float ACCELERATOR = 300.0f;           // drive force factor of the unicycle
  static constexpr float MAX_VELOCITY_XZ = 35.0f;        // cap on the unicycle's horizontal speed

  static inline engine::Ref<GameplayConstant> Instance;

  void OnCreate() override { Instance = this; }
};
