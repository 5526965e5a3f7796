#pragma once
// A prop that bobs up and down about where it was placed, each copy at its own phase.
#include <glm/glm.hpp>

#include "engine/core/component.h"

class FloatingObject : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  float height = 0.1f;
  float period = 1.0f;  // radians per second
  glm::vec3 initialPosition{0.0f};
  float offset = 0.0f;

  void OnStart() override;
  void OnUpdate() override;
};
