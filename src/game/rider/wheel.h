#pragma once
// The unicycle's wheel: the collider that touches the road. Tracks whether it is on the road (the
// drive needs that), plays the landing, obstacle and railing knocks with sparks, and rolls the
// visible tyre at the speed the unicycle travels (the body itself never turns, so he stays upright).
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"

class Wheel : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static inline engine::Ref<Wheel> Instance;

  static constexpr float LANDING_SOUND_GAP = 0.2f;  // seconds
  // The rider's wheel (its collider in the stage matches); the road rules measure against it.
  static constexpr float RADIUS = 0.67f;

  bool onRoad = true;
  float timeCount = 0.0f;

  // The visible tyre that rolls, and the radius it rolls with.
  engine::Ref<engine::Transform> tyre;
  float radius = RADIUS;
  float spinDegrees = 0.0f;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

 private:
  static bool IsRoad(const engine::Collision& collision);
  void Sparks(const engine::Collision& collision);
  void RollTyre(float dt);
  engine::Ref<engine::RigidBody> body_;
};
