#pragma once
// The rider on his unicycle: a finger drag steers (heading from the drag origin, relative to the
// camera's heading pivot) and pushes the wheel forward; the body follows the wheel (pedals, foot
// targets), plays its reactions, wears the stage's hat; falls, knock-backs and the goal freeze.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "engine/core/routine.h"

class PlayerView;

class Unicycle : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static inline engine::Ref<Unicycle> Instance;

  static constexpr float MIN_DRIVE_PIXELS = 10.0f;
  static constexpr float MAX_ANGULAR_VELOCITY = 30.0f;  // radians per second
  static constexpr float REVIVE_HEIGHT = 2.0f;
  static constexpr float REVIVE_HOLD = 1.0f;
  static constexpr float KNOCK_BACK_DIVISOR = 3.0f;
  static constexpr float KNOCK_BACK_MIN = 2.0f;
  static constexpr float KNOCK_BACK_TIME = 0.5f;
  static constexpr float GOAL_ROLL_ON = 0.25f;  // seconds rolling on after the goal
  static constexpr float GOAL_SETTLE = 1.0f;    // then seconds moving only vertically
  static constexpr float ARM_SWING_TIME = 0.7f;
  static constexpr float GRIP_MIN_SPEED = 0.05f;  // below this there is no travel to turn

  // Drive and steering (references set in the scene).
  engine::Ref<PlayerView> playerView;
  engine::Ref<engine::RigidBody> wheelRigidBody;
  glm::vec2 cacheFingerPosAngle{0.0f};
  glm::vec2 cacheFingerPosMove{0.0f};
  float timeCheckMove = 0.0f;
  float timeCheckMoveMax = 0.05f;
  // Tyre grip: while the wheel is on the road, his horizontal travel turns towards the heading
  // (or, rolling backwards, towards the heading's reverse) by at most this many degrees per second,
  // keeping its speed, so a turn of the finger redirects him at once instead of sliding on.
  float gripTurnRate = 360.0f;

  // Body.
  engine::Ref<engine::Transform> pedalCenter;
  engine::Ref<engine::Transform> pedalLeft;
  engine::Ref<engine::Transform> pedalRight;
  engine::Ref<engine::Transform> wheel;
  engine::Ref<engine::Transform> leftLegTarget;
  engine::Ref<engine::Transform> rightLegTarget;
  engine::Ref<engine::Transform> upperArmLeft;
  engine::Ref<engine::Transform> upperArmRight;
  engine::Ref<engine::Transform> head;
  engine::Ref<engine::Animator> animator;
  std::vector<engine::Ref<engine::SceneObject>> listHats;
  float armX = 0.0f;
  float armY = 0.0f;
  float armXRand = 0.0f;
  bool endAnim = false;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnPhysicsStep() override;
  void OnDestroy() override;

  // Drag handlers (the finger id is ignored: every finger steers alike).
  void OnFingerDragBegin(int fingerIndex, glm::vec2 fingerPos, glm::vec2 startPos);
  void OnFingerDragMove(int fingerIndex, glm::vec2 fingerPos, glm::vec2 startPos);
  void ProcessAngle(glm::vec2 fingerPos);
  void CheckBrake(glm::vec2 fingerPos);
  // The grip force of one physics step of `dt` seconds (see `gripTurnRate`); zero in the air,
  // while kinematic, or when he stands still or already travels along the heading.
  glm::vec3 GripForce(float dt) const;

  // The goal freeze: rolls on 0.25 s, then only vertical motion, kinematic 1 s later. The body's
  // rotation freezes (what keeps him upright) are kept throughout.
  void StopUnicycle();
  // Movable again for the next road: dynamic, with the x and z freezes cleared.
  void ActiveMoveUnicycle();

  void AnimIdle1();
  void AnimIdle2();
  void AnimGetCoin();
  void AnimWin();
  void AnimGetRevive();
  void ChangeHat();
  void UpdateLegTarget();
  void CheckAnimFinish();

  // Back 2 above the revive point (or the road's start), upright, held still for 1 s.
  void Revive();
  void Revive2();
  // Knocked back max(speed / 3, 2) towards world -z over 0.5 s, kinematic meanwhile.
  void HitObstacle();

  // The unicycle found on a collider's object or one of its parents; none when there is none.
  // Logs once when there is none, so content with a stray collider is noticed, not flooded.
  static Unicycle* FindOn(engine::SceneObject* object);
  static inline bool missingLogged = false;

 private:
  engine::Routine StopRoutine();
  std::uint32_t keptConstraints() const;
  void SwingArms();
  void ApplyArmSwing();

  engine::Disposable dragBeginSub_;
  engine::Disposable dragMoveSub_;
  engine::TweenPtr armTween_;
  engine::TweenPtr knockTween_;
  glm::quat upperArmLeftRest_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat upperArmRightRest_{1.0f, 0.0f, 0.0f, 0.0f};
};
