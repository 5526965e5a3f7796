#pragma once
// A coin: spins; when the rider touches it, it hops up, drops back and is gone, with a sound and
// the rider's coin reaction. Decoration only: it counts nothing.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

class CoinView : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr float SPIN_WAITING = 3.0f;  // degrees per frame
  static constexpr float SPIN_TOUCHED = 10.0f;
  static constexpr float HOP_HEIGHT = 3.0f;
  static constexpr float HOP_TIME = 0.3f;

  engine::Ref<engine::SceneObject> body;
  bool hited = false;
  float rotateSpeed = SPIN_WAITING;

  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  void MoveDown();
  void DestroyCoin();
};
