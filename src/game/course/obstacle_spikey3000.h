#pragma once
// Hit volume of a spikes: knocks the rider back.
#include "engine/core/component.h"
#include "engine/physics/collider.h"

class ObstacleSpikey3000 : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
