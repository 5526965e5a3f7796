#pragma once
// Hides or destroys its object a fixed time after each enabling; pooled effects re-arm it by
// being enabled again.
#include "engine/core/component.h"

class AutoDestruct : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  float _lifeTime = 1.5f;
  bool _hideOnDestruct = false;  // true: deactivate; false: destroy

  void OnEnable() override;

 private:
  engine::Routine Countdown();
};
