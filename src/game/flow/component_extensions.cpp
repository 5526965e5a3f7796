/*
 * Applies active state, scale and rotation to objects that may be null, which are skipped
 * silently. The component overloads fetch the scene object or transform and forward to the pointer
 * overloads.
 */
#include "game/flow/component_extensions.h"

void ComponentExtensions::SetActive(engine::SceneObject* obj, bool isActive) {
  if (obj && obj->activeSelf() != isActive) obj->SetActive(isActive);
}

void ComponentExtensions::SetActive(engine::Component* obj, bool isActive) {
  // Switches the component's whole scene object, not just the component.
  if (obj) SetActive(&obj->sceneObject(), isActive);
}

void ComponentExtensions::SetScale(engine::Transform* obj, const glm::vec3& scale) {
  if (obj) obj->SetLocalScale(scale);
}

void ComponentExtensions::SetScale(engine::Component* obj, const glm::vec3& scale) {
  if (obj) SetScale(&obj->transform(), scale);
}

void ComponentExtensions::SetRotate(engine::Transform* obj, const glm::vec3& rotate, bool isLocal) {
  if (!obj) return;
  // Local angles are relative to the parent, the others to the world.
  if (isLocal) {
    obj->SetLocalEulerAngles(rotate);
  } else {
    obj->SetEulerAngles(rotate);
  }
}

void ComponentExtensions::SetRotate(engine::Component* obj, const glm::vec3& rotate, bool isLocal) {
  if (obj) SetRotate(&obj->transform(), rotate, isLocal);
}
