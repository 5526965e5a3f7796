#pragma once
// The input manager's record of one finger, kept from one frame to the next.
#include <glm/glm.hpp>

#include "engine/input/touch.h"

namespace Kestrel {

struct TouchInfo {
  glm::vec2 deltaPosition{0.0f};
  float deltaTime = 0;
  int fingerId = 0;
  engine::TouchPhase phase = engine::TouchPhase::Began;
  glm::vec2 position{0.0f};
  glm::vec2 rawPosition{0.0f};
  int tapCount = 0;
  bool isDragging = false;  // set by the finger's first movement
  bool isHiding = false;    // while set, the finger raises no gesture events
};

}  // namespace Kestrel
