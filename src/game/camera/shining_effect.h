#pragma once
// Sweeps a shine across the interface image on its object: "_ShineLocation" of the image's
// material grows with game time and starts again after 2.5 s.
#include "engine/content/material.h"
#include "engine/core/component.h"

class ShiningEffect : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::MaterialPtr thisMat;  // the interface image's material
  float shiningPos = 0.0f;      // seconds, 0..2.5

  void OnStart() override;
  void OnUpdate() override;
};
