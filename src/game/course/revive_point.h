#pragma once
// A revive flag: the rider's touch raises the flag and makes this the point he is put back at
// after a fall. Every touch repeats it; the flag touched last counts.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

class RevivePoint : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  // The flag raised when the point is taken; while inactive, the point cannot be taken.
  engine::Ref<engine::SceneObject> unicycle;
  float duration = 0.5f;

  void OnTriggerEnter(engine::Collider& other) override;
  void RotateFlag(engine::SceneObject& flag);
};
