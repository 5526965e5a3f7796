#pragma once
// One touch of this frame's list, in pixels with y up from the bottom of the screen.
#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.0f};
  glm::vec2 rawPosition{0.0f};
  glm::vec2 deltaPosition{0.0f};  // since the previous frame
  float deltaTime = 0;            // seconds since this touch last changed
  int tapCount = 1;
};

}  // namespace engine
