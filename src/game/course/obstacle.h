#pragma once
// Tests the tag of what enters its volume and does nothing with it (kept for old templates).
#include "engine/core/component.h"
#include "engine/physics/collider.h"

class Obstacle : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
