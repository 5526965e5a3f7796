#pragma once
// Hit volume of a hammer head: knocks the rider back.
#include "engine/core/component.h"
#include "engine/physics/collider.h"

class Hammer13001 : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
