#pragma once
// Spins its object: X, Y and Z degrees are added to the world Euler angles every frame (per frame,
// not per second, so the speed follows the frame rate).
#include "engine/core/component.h"

namespace Brim::Core {

class Rotator : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;

  void OnUpdate() override;
};

}  // namespace Brim::Core
