#pragma once
// Scene component: sets the publisher up when created.
#include "engine/core/component.h"

class VornSetup : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  void OnCreate() override;
};
