#pragma once
// Pops its object in: from 70 % to full size over half a second (z stays 1).
#include "engine/core/component.h"

class AnimShowScreen : public engine::Behaviour {
 public:
  void OnCreate() override;
};
