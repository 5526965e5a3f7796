#pragma once
// A scene object: name, tag, layer, active flag, transform, components and children.
//
// A scene owns its root objects; an object owns its components and children. Objects can be built
// detached (not yet in any scene) — their components get no callbacks until the tree is attached
// to a scene, which is how templates are instantiated whole before anything wakes up.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class SceneObject : public Object {
 public:
  explicit SceneObject(std::string name = "SceneObject");
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  // Null while detached.
  Scene* scene() const { return scene_; }
  // Attached to a scene: callbacks run.
  bool live() const { return scene_ != nullptr; }

  // Creates a child (attached and awake at once when this object is live).
  SceneObject& CreateChild(std::string name);
  // Takes ownership of a detached tree as the last child.
  SceneObject& AdoptChild(std::unique_ptr<SceneObject> child, bool worldPositionStays = false);
  // Re-parents (null parent = root of this object's scene).
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  // A descendant by a '/'-separated path of names.
  SceneObject* FindChild(std::string_view path) const;
  // This object and all descendants, depth first, parents before children.
  void Visit(const std::function<void(SceneObject&)>& visitor);

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto* raw = new T(std::forward<Args>(args)...);
    AddComponent(std::unique_ptr<Component>(raw), TypeInfoOf<T>());
    return *raw;
  }
  Component& AddComponent(std::unique_ptr<Component> component, const TypeInfo& type);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Raised once when destruction begins, before OnDisable/OnDestroy of its components.
  Event<>& destroying() { return destroying_; }
  bool isBeingDestroyed() const { return beingDestroyed_; }

  // Copies this subtree, detached: fields are copied through the component descriptions and
  // references into the subtree are pointed at the copies.
  std::unique_ptr<SceneObject> Clone() const;

  // --- engine internals ---
  // Destroys the subtree now: OnDisable, OnDestroy, then frees it. Refs to it read empty.
  static void DestroyNow(SceneObject& object);
  static void DestroyComponentNow(Component& component);
  void SetComponentEnabled(Component& c, bool enabled);
  // Attaches a detached tree to `scene` (roots only; the scene calls this).
  void AttachToScene(Scene* scene);
  std::unique_ptr<SceneObject> DetachFromParent();

 private:
  friend class Scene;
  friend class Scenes;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }
  void SetSceneRecursive(Scene* scene);
  // Recomputes activeInHierarchy for this subtree from the flags, without callbacks (detached trees).
  void RefreshActiveInSubtree();
  void RecomputeActive(bool notify);
  void NotifyActivation(bool active);
  static void ActivateComponent(Component& c);
  static void DeactivateComponent(Component& c, bool objectDeactivated);
  void BeginDestroy();

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool beingDestroyed_ = false;
  Transform transform_;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Event<> destroying_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}

}  // namespace engine
