#pragma once
// Components live on scene objects. A Component has an enabled flag and the lifecycle callbacks;
// a Behaviour adds the per-frame callbacks, routines and delayed calls by name.
//
// Lifecycle (docs/ARCHITECTURE.md, "One frame"): OnCreate when the object first becomes active in a scene,
// OnEnable / OnDisable whenever it becomes active-and-enabled or stops being so, OnStart before the
// first frame it takes part in, OnDestroy once when it is destroyed.
//
// Per-frame work is opt-in: a behaviour is only dispatched the callbacks its type overrides. The
// overrides must be public so the engine can see them.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_info.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class RenderTexture;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& sceneObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;
  const TypeInfo& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy of a loaded scene.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // True for interface rectangles: they are laid out in screen space, and a world shift leaves the
  // object holding one (and whatever holds it) where it is.
  virtual bool placedOnScreen() const { return false; }

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;      // OnCreate has run
  bool enableNotified_ = false;  // OnEnable ran without a matching OnDisable
  bool destroying_ = false;
};

// Bits of TypeInfo::callbackMask.
enum BehaviourCallback : std::uint32_t {
  kCallbackUpdate = 1u << 0,
  kCallbackLateUpdate = 1u << 1,
  kCallbackPhysicsStep = 1u << 2,
  kCallbackRenderImage = 1u << 3,  // an image effect: the renderer hands it the camera's picture
  kCallbackWorldShift = 1u << 4,
};

class Behaviour : public Component {
 public:
  Behaviour() = default;
  ~Behaviour() override;

  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnPhysicsStep() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // After a camera on this object rendered: write `source` into `destination` (null = the screen).
  virtual void OnRenderImage(RenderTexture* /*source*/, RenderTexture* /*destination*/) {}
  // The world was moved by `delta` (Engine::ShiftWorld), this behaviour's objects with it; told
  // whether active or not. A behaviour that keeps world positions or heights of its own (not in
  // transforms) moves them by `delta`.
  virtual void OnWorldShift(const glm::vec3& /*delta*/) {}

  bool started() const { return started_; }

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Delayed calls of an operation registered with TypeBuilder::Method, by its name.
  void Invoke(std::string_view method, double delaySeconds);
  void InvokeRepeating(std::string_view method, double delaySeconds, double repeatSeconds);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

 private:
  friend class Engine;
  friend class BehaviourList;
  friend class SceneObject;
  bool started_ = false;
  bool pendingStart_ = false;
  int listSlot_[3] = {-1, -1, -1};
};

template <class T>
constexpr std::uint32_t CallbackMaskOf() {
  std::uint32_t mask = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Behaviour::*)()>) mask |= kCallbackUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Behaviour::*)()>) mask |= kCallbackLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Behaviour::*)()>) mask |= kCallbackPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::OnRenderImage), void (Behaviour::*)(RenderTexture*, RenderTexture*)>)
      mask |= kCallbackRenderImage;
    if constexpr (!std::is_same_v<decltype(&T::OnWorldShift), void (Behaviour::*)(const glm::vec3&)>)
      mask |= kCallbackWorldShift;
  }
  return mask;
}

template <class T>
concept DescribesItself = requires(TypeBuilder& b) { T::Describe(b); };

// The description of T, built once on first use.
template <class T>
const TypeInfo& TypeInfoOf() {
  static_assert(std::is_base_of_v<Component, T>, "TypeInfoOf is for components");
  static const TypeInfo info = [] {
    TypeInfo i;
    i.type = typeid(T);
    i.name = DemangledTypeName(typeid(T));
    i.callbackMask = CallbackMaskOf<T>();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      i.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    if constexpr (DescribesItself<T>) {
      TypeBuilder b(i);
      T::Describe(b);
    }
    return i;
  }();
  return info;
}

template <class T>
void TypeRegistry::Register() {
  Add(TypeInfoOf<T>());
}

}  // namespace engine
