/*
 * Gathers the transforms a world shift moves, walking down from each loaded scene's roots and
 * descending only through groups.
 */
#include "engine/core/world_shift.h"

#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

void WorldGroup::Describe(TypeBuilder& t) { t.Name("WorldGroup"); }

namespace {

bool HoldsInterface(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (c->placedOnScreen()) return true;
  }
  for (const auto& child : o.children()) {
    if (HoldsInterface(*child)) return true;
  }
  return false;
}

void CollectMoved(SceneObject& o, std::vector<Transform*>& out) {
  // The group's children stand in for it, and nested groups open up the same way; an empty group
  // adds nothing.
  if (o.GetComponent<WorldGroup>()) {
    for (const auto& child : o.children()) CollectMoved(*child, out);
    return;
  }
  // Stopping at this object keeps its descendants from being shifted twice.
  if (!HoldsInterface(o)) out.push_back(&o.transform());
}

}  // namespace

std::vector<Transform*> WorldShiftTargets(Scenes& scenes) {
  std::vector<Transform*> out;
  for (Scene* scene : scenes.loaded()) {
    for (SceneObject* root : scene->roots()) {
      if (!root->isBeingDestroyed()) CollectMoved(*root, out);
    }
  }
  return out;
}

}  // namespace engine
