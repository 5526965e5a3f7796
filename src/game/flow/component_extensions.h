#pragma once
// Null-safe one-liners on scene objects and transforms: each does nothing for a missing object.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

class ComponentExtensions {
 public:
  // Changes the active flag only when it differs (so no needless enable/disable callbacks).
  static void SetActive(engine::SceneObject* obj, bool isActive);
  static void SetActive(engine::Component* obj, bool isActive);
  static void SetScale(engine::Transform* obj, const glm::vec3& scale);
  static void SetScale(engine::Component* obj, const glm::vec3& scale);
  // Local (isLocal) or world rotation from Euler degrees.
  static void SetRotate(engine::Transform* obj, const glm::vec3& rotate, bool isLocal);
  static void SetRotate(engine::Component* obj, const glm::vec3& rotate, bool isLocal);
};
