#pragma once
// The calls game code makes on the running engine: create, clone, find and destroy objects, load
// scenes. Each works on Engine::Current().
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

// A new root object in the active scene (awake at once).
SceneObject& CreateObject(std::string name);
// A copy of `original`'s subtree under `parent` (or as a root of the active scene).
// References inside the subtree point at the copy. With worldPositionStays=false the copy keeps
// the original's local placement under its new parent.
SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr, bool worldPositionStays = false);
SceneObject& Instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                         SceneObject* parent = nullptr);
// Clones the component's object and returns the copy's matching component.
template <class T>
T& Instantiate(const T& original, SceneObject* parent = nullptr) {
  const auto& objects = original.sceneObject().components();
  std::size_t index = 0;
  for (; index < objects.size(); ++index) {
    if (objects[index].get() == &original) break;
  }
  SceneObject& copy = Instantiate(original.sceneObject(), parent);
  return static_cast<T&>(*copy.components()[index]);
}

// Destroys at the end of the frame (or after `delaySeconds` of game time).
void Destroy(SceneObject* object, double delaySeconds = 0);
void Destroy(Component* component, double delaySeconds = 0);
void DestroyImmediate(SceneObject* object);
void DestroyImmediate(Component* component);
void KeepAcrossSceneLoads(SceneObject& object);

void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
SceneObject* Find(std::string_view name);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current().scenes().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::Current().scenes().FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
