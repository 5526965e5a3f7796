#pragma once
// Hit volume of a mace head: knocks the rider back.
#include "engine/core/component.h"
#include "engine/physics/collider.h"

class SwingMace2003 : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
