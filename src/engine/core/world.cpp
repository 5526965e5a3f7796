/*
 * Forwards game code's calls to the current engine, its scenes or SceneObject. Both Instantiate
 * forms clone first, set the placement while the copy is still detached, and then hand ownership
 * to a parent or the active scene.
 */
#include "engine/core/world.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

SceneObject& CreateObject(std::string name) { return Engine::Current().scenes().active().CreateObject(std::move(name)); }

SceneObject& Instantiate(const SceneObject& original, SceneObject* parent, bool worldPositionStays) {
  auto copy = original.Clone();
  // worldPositionStays matters only with a parent; the root path below ignores it.
  if (parent) return parent->AdoptChild(std::move(copy), worldPositionStays);
  // As a root the copy stands where the original stands in the world.
  copy->transform().SetLocalPosition(original.transform().position());
  // Only position and rotation are taken from the world; the copy keeps its local scale.
  copy->transform().SetLocalRotation(original.transform().rotation());
  return Engine::Current().scenes().active().Adopt(std::move(copy));
}

SceneObject& Instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                         SceneObject* parent) {
  auto copy = original.Clone();
  SceneObject* raw = copy.get();
  // Placed before it wakes, so OnCreate sees its final position.
  if (parent) {
    // The requested pose is in world space, so it is converted into the parent's frame. AdoptChild
    // then gets false, to keep these local values as they are.
    raw->transform().SetLocalPosition(parent->transform().InverseTransformPoint(position));
    raw->transform().SetLocalRotation(glm::inverse(parent->transform().rotation()) * rotation);
    return parent->AdoptChild(std::move(copy), false);
  }
  raw->transform().SetLocalPosition(position);
  raw->transform().SetLocalRotation(rotation);
  return Engine::Current().scenes().active().Adopt(std::move(copy));
}

// A null pointer is ignored. Otherwise the object is only queued, so it stays usable until the
// engine processes the queue.
void Destroy(SceneObject* object, double delaySeconds) {
  if (object) Engine::Current().QueueDestroy(*object, delaySeconds);
}
void Destroy(Component* component, double delaySeconds) {
  if (component) Engine::Current().QueueDestroy(*component, delaySeconds);
}
// Bypasses the queue: pointers to the object must not be used after this returns.
void DestroyImmediate(SceneObject* object) {
  if (object) SceneObject::DestroyNow(*object);
}
void DestroyImmediate(Component* component) {
  if (component) SceneObject::DestroyComponentNow(*component);
}
void KeepAcrossSceneLoads(SceneObject& object) { Engine::Current().scenes().KeepAcrossSceneLoads(object); }
void LoadScene(const std::string& name, LoadSceneMode mode) { Engine::Current().scenes().Load(name, mode); }
SceneObject* Find(std::string_view name) { return Engine::Current().scenes().Find(name); }

}  // namespace engine
