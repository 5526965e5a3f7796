#pragma once
// A rolling ball prop's data; the game never drives it.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/physics/rigid_body.h"

class Ball : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::RigidBody> rBody;
  bool firstTouch = false;
  glm::vec2 cacheFingerPos{0.0f};
};
