#pragma once
// Destroys its object once the watched transform is more than 5 units past it along z.
#include "engine/core/component.h"
#include "engine/core/transform.h"

class DetroyByDistance : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr float MARGIN = 5.0f;

  engine::Ref<engine::Transform> compareZTranform;

  void OnUpdate() override;
};
