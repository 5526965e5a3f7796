/*
 * Keeps a tree of objects, their components and the component callbacks in step while flags,
 * parents and lifetimes change. SetActive and SetParent end in RecomputeActive, which updates the
 * cached activeInHierarchy_ flag and reports changes to the components; AdoptChild recomputes the
 * flags silently and leaves the callbacks to AttachToScene. These paths meet in ActivateComponent
 * and DeactivateComponent, where created_ and enableNotified_ keep a callback from being repeated.
 * Callbacks may change the tree, so the activation walks use snapshots of Refs and test each one
 * before use.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

// Without the explicit clears, members would go in reverse order of declaration: destroying_
// first, then components_, and children_ last.
SceneObject::~SceneObject() {
  // Children and components go first, while this object is still whole.
  children_.clear();
  components_.clear();
}

// Under an inactive parent only activeSelf_ changes: the effective state stays false and no
// callback runs until the parent becomes active.
void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RecomputeActive(true);
}

void SceneObject::RecomputeActive(bool notify) {
  const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  // Children depend on this flag and their own activeSelf_, so an unchanged result ends the walk
  // for the whole branch.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (notify && live()) NotifyActivation(now);
  // Children follow; walk a snapshot in case a callback re-parents.
  std::vector<Ref<SceneObject>> kids;
  kids.reserve(children_.size());
  for (auto& c : children_) kids.emplace_back(c.get());
  for (auto& k : kids) {
    if (k && k->parent_ == this) k->RecomputeActive(notify);
  }
}

void SceneObject::NotifyActivation(bool active) {
  std::vector<Ref<Component>> comps;
  comps.reserve(components_.size());
  // Callbacks may add or remove components, which would invalidate a loop over components_ itself.
  // A component added meanwhile is activated by AddComponent, so missing it here does no harm.
  for (auto& c : components_) comps.emplace_back(c.get());
  for (auto& c : comps) {
    if (!c || c->destroying_) continue;
    if (active) {
      if (!activeInHierarchy_) return;  // a callback deactivated us again
      ActivateComponent(*c);
    } else {
      DeactivateComponent(*c, true);
    }
  }
}

// Runs OnCreate once in a component's life, even when it is disabled, and then OnEnable if it is
// enabled and has not been told so yet. Calling it again on an enabled component does nothing.
void SceneObject::ActivateComponent(Component& c) {
  SceneObject& o = *c.owner_;
  if (!o.live() || !o.activeInHierarchy_ || c.destroying_) return;
  Ref<Component> alive(&c);
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
    // OnCreate can destroy the component or deactivate its object, so the conditions are tested
    // again before c is touched further.
    if (!alive || !o.activeInHierarchy_ || c.destroying_) return;
  }
  if (c.enabled_ && !c.enableNotified_) {
    c.enableNotified_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) Engine::Current().OnBehaviourEnabled(*b);
    c.OnEnable();
  }
}

// Does nothing unless OnEnable was announced before, which keeps the two callbacks paired. The
// flag is cleared before the callbacks, so a nested call returns at once.
void SceneObject::DeactivateComponent(Component& c, bool objectDeactivated) {
  if (!c.enableNotified_) return;
  c.enableNotified_ = false;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    Engine::Current().OnBehaviourDisabled(*b);
    // Routines stop when their object goes inactive, not when the behaviour is merely disabled.
    if (objectDeactivated) b->StopAllRoutines();
  }
  c.OnDisable();
}

void SceneObject::SetComponentEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  // On a detached or inactive object only the flag is stored, and later activation reads it. The
  // inner branch serves a component enabled by a sibling's callback before its own turn: it is
  // created now, and the walk that reaches it later finds created_ set.
  if (!live() || !activeInHierarchy_ || !c.created_) {
    if (live() && activeInHierarchy_ && enabled) ActivateComponent(c);
    return;
  }
  if (enabled) {
    ActivateComponent(c);
  } else {
    DeactivateComponent(c, false);
  }
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component, const TypeInfo& type) {
  Component& c = *component;
  // Owner, type and list entry must be in place before activation: ActivateComponent reads owner_,
  // and OnCreate may look the component up through its object.
  c.owner_ = this;
  c.type_ = &type;
  components_.push_back(std::move(component));
  if (live() && activeInHierarchy_) ActivateComponent(c);
  return c;
}

SceneObject& SceneObject::CreateChild(std::string name) {
  return AdoptChild(std::make_unique<SceneObject>(std::move(name)), false);
}

SceneObject& SceneObject::AdoptChild(std::unique_ptr<SceneObject> child, bool worldPositionStays) {
  SceneObject& c = *child;
  // The world pose is read while the child still has no parent, because the same local values give
  // another pose under this object.
  const glm::vec3 wp = c.transform_.position();
  const glm::quat wr = c.transform_.rotation();
  c.parent_ = this;
  children_.push_back(std::move(child));
  c.transform_.MarkChanged();
  if (worldPositionStays) {
    c.transform_.SetPosition(wp);
    c.transform_.SetRotation(wr);
  }
  // Wake the new subtree when we are live.
  c.RefreshActiveInSubtree();
  // The flags must be refreshed by now, since AttachToScene wakes just those objects whose
  // activeInHierarchy_ is already true.
  if (scene_) c.AttachToScene(scene_);
  return c;
}

// Relies on Visit reaching a parent before its children, as each object reads the flag just
// computed for its parent.
void SceneObject::RefreshActiveInSubtree() {
  Visit([](SceneObject& o) {
    o.activeInHierarchy_ = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
  });
}

void SceneObject::AttachToScene(Scene* scene) {
  // The whole tree gets its scene before the first callback, so a callback that reaches another
  // object of the tree finds it live.
  SetSceneRecursive(scene);
  // Parents before children, each object's components in order.
  std::vector<Ref<SceneObject>> order;
  Visit([&](SceneObject& o) { order.emplace_back(&o); });
  for (auto& o : order) {
    if (o && o->activeInHierarchy_ && o->live()) o->NotifyActivation(true);
  }
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  Visit([scene](SceneObject& o) { o.scene_ = scene; });
}

// Hands ownership to the caller and clears parent_, but leaves scene_ as it was. Returns null,
// with nothing changed, for an object held by neither a parent nor a scene.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
  std::vector<std::unique_ptr<SceneObject>>* list = nullptr;
  if (parent_) {
    list = &parent_->children_;
  } else if (scene_) {
    list = &scene_->roots_;
  }
  if (!list) return nullptr;
  auto it = std::find_if(list->begin(), list->end(), [this](const auto& p) { return p.get() == this; });
  if (it == list->end()) return nullptr;
  std::unique_ptr<SceneObject> self = std::move(*it);
  list->erase(it);
  parent_ = nullptr;
  return self;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Walking up from the new parent finds this object if it is an ancestor, or the parent itself.
  // Such a move would make a cycle that owns itself.
  for (SceneObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("SetParent: '" + name_ + "' cannot become a child of its own descendant");
      return;
    }
  }
  const glm::vec3 wp = transform_.position();
  const glm::quat wr = transform_.rotation();
  const glm::vec3 ws = transform_.lossyScale();
  const bool wasActive = activeInHierarchy_;
  Scene* scene = scene_;
  std::unique_ptr<SceneObject> self = DetachFromParent();
  if (!self) return;  // detached roots are owned by whoever built them
  SceneObject& me = *self;
  if (parent) {
    me.parent_ = parent;
    parent->children_.push_back(std::move(self));
    if (parent->scene_ != scene) me.SetSceneRecursive(parent->scene_);
  } else if (scene) {
    scene->roots_.push_back(std::move(self));
  }
  me.transform_.MarkChanged();
  if (worldPositionStays) {
    me.transform_.SetPosition(wp);
    me.transform_.SetRotation(wr);
    const glm::vec3 ps = parent ? parent->transform_.lossyScale() : glm::vec3(1.0f);
    // Local scale is the old world scale divided by the parent's: world 2 under a parent of 4
    // gives 0.5. On an axis where the parent's scale is 0 the world value is used as it is,
    // avoiding the division.
    me.transform_.SetLocalScale(glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                          ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  // Activity may change with the new parent.
  me.activeInHierarchy_ = wasActive;
  // Compares against the state before the move, so callbacks run only on a real change: an active
  // object moved under an inactive parent gets OnDisable, one moved between active parents gets
  // nothing.
  me.RecomputeActive(true);
}

// Resolves one path part per pass, taking the first direct child with that name. "a/../b" steps
// into a, back here, then into b; an empty path yields this object, and ".." on a root yields
// null.
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    if (part == "..") {
      next = current->parent_;
    } else if (part == "." || part.empty()) {
      next = current;
    } else {
      for (const auto& c : current->children_) {
        if (c->name_ == part) {
          next = c.get();
          break;
        }
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(current);
}

void SceneObject::Visit(const std::function<void(SceneObject&)>& visitor) {
  visitor(*this);
  // Indexing with a fresh size check survives a visitor that appends children, which could
  // reallocate the vector; the new ones are visited too.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Visit(visitor);
}

void SceneObject::BeginDestroy() {
  // Every object of the subtree is marked first so nothing re-enters a half-destroyed tree.
  Visit([](SceneObject& o) {
    o.beingDestroyed_ = true;
    for (auto& c : o.components_) c->destroying_ = true;
  });
}

void SceneObject::DestroyNow(SceneObject& object) {
  // BeginDestroy marks the whole subtree, so a callback that asks to destroy this object or a
  // descendant again returns here.
  if (object.beingDestroyed_) return;
  object.destroying_.Raise();
  object.BeginDestroy();
  std::vector<SceneObject*> order;
  object.Visit([&](SceneObject& o) { order.push_back(&o); });
  if (object.live()) {
    for (SceneObject* o : order) {
      for (auto& c : o->components_) DeactivateComponent(*c, true);
    }
    // A separate pass, so every OnDisable in the subtree has run before the first OnDestroy.
    // Components that never got OnCreate get no OnDestroy either.
    for (SceneObject* o : order) {
      for (auto& c : o->components_) {
        if (c->created_) c->OnDestroy();
      }
    }
  }
  for (SceneObject* o : order) {
    for (auto& c : o->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        // Repeated here because DeactivateComponent skips components that were not enabled, and is
        // not called at all for a detached tree.
        b->StopAllRoutines();
        b->CancelInvoke();
      }
      c->MarkDestroyed();
    }
    o->transform_.MarkDestroyed();
    o->MarkDestroyed();
  }
  std::unique_ptr<SceneObject> self = object.DetachFromParent();
  // `self` frees the subtree here; a detached root without owner is freed by its owner.
}

void SceneObject::DestroyComponentNow(Component& component) {
  if (component.destroying_) return;
  SceneObject& o = *component.owner_;
  // Set before the callbacks, so GetComponent no longer finds this component and a nested destroy
  // request returns early.
  component.destroying_ = true;
  DeactivateComponent(component, true);
  if (o.live() && component.created_) component.OnDestroy();
  if (auto* b = dynamic_cast<Behaviour*>(&component)) {
    b->StopAllRoutines();
    b->CancelInvoke();
  }
  component.MarkDestroyed();
  auto it = std::find_if(o.components_.begin(), o.components_.end(),
                         [&](const auto& p) { return p.get() == &component; });
  // Erasing the owning pointer frees the component, so the reference must not be used after this.
  if (it != o.components_.end()) o.components_.erase(it);
}

// Works in two phases: copy the tree while recording old and new addresses in map, then redirect
// references. The result has no parent and no scene, so no callbacks run yet.
std::unique_ptr<SceneObject> SceneObject::Clone() const {
  RefRemap map;
  struct Pair {
    const Component* from;
    Component* to;
  };
  std::vector<Pair> pairs;
  std::function<std::unique_ptr<SceneObject>(const SceneObject&)> copy = [&](const SceneObject& src) {
    auto dst = std::make_unique<SceneObject>(src.name_);
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    dst->activeInHierarchy_ = src.activeSelf_;
    dst->transform_.localPosition_ = src.transform_.localPosition_;
    dst->transform_.localRotation_ = src.transform_.localRotation_;
    dst->transform_.localScale_ = src.transform_.localScale_;
    map[&src] = dst.get();
    map[&src.transform_] = &dst->transform_;
    for (const auto& c : src.components_) {
      if (c->destroying_) continue;
      const TypeInfo& type = c->type();
      if (!type.create) {
        Log::Error("Instantiate: component '" + type.name + "' cannot be created, left out of the copy");
        continue;
      }
      std::unique_ptr<Component> made = type.create();
      Component* raw = made.get();
      raw->owner_ = dst.get();
      raw->type_ = &type;
      // Besides the described fields, only enabled_ is carried over here; created_ and
      // enableNotified_ are not, as the copy goes through its own OnCreate and OnEnable once
      // attached.
      raw->enabled_ = c->enabled_;
      for (const auto& f : type.fields) {
        f.copy(f.address(*raw), f.address(const_cast<Component&>(*c)));
      }
      dst->components_.push_back(std::move(made));
      map[c.get()] = raw;
      pairs.push_back({c.get(), raw});
    }
    for (const auto& child : src.children_) {
      auto kid = copy(*child);
      kid->parent_ = dst.get();
      dst->children_.push_back(std::move(kid));
    }
    return dst;
  };
  auto root = copy(*this);
  // Must wait until the whole tree is copied, because a field may refer to an object or component
  // that is copied later than its holder.
  for (auto& p : pairs) {
    for (const auto& f : p.to->type().fields) {
      if (f.remap) f.remap(f.address(*p.to), map);
    }
  }
  root->RefreshActiveInSubtree();
  return root;
}

}  // namespace engine
