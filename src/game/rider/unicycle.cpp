/*
 * Drives the rider. Finger drags set a heading and push the wheel's rigid body forward, and the
 * physics step adds a force that bends the body's travel towards that heading. OnUpdate derives
 * the pedals and leg targets from the wheel and picks idle animations; OnLateUpdate lays the arm
 * swing over the pose. The goal stop, the revive and the obstacle hit each make the body
 * kinematic, and a later step releases it. Steering needs PlayerView's Started state, and driving
 * also needs Wheel's onRoad flag.
 */
#include "game/rider/unicycle.h"

#include <algorithm>
#include <cmath>

#include "brim/core/sound/sound_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/math/euler.h"
#include "game/camera/camera_view.h"
#include "game/course/road_controller.h"
#include "game/course/road_level.h"
#include "game/data/player_data_manager.h"
#include "game/data/prefs_util.h"
#include "game/flow/gameplay_constant.h"
#include "game/flow/player_view.h"
#include "game/gui/gui_name.h"
#include "game/rider/wheel.h"
#include "kestrel/gsystem_base.h"
#include "kestrel/gui/gui_manager_base.h"
#include "kestrel/input/input_manager.h"

namespace {

// The developer teleport: only for a player who switched the debugger on.
constexpr const char* kDebuggerModeKey = "debuggerMode";
const glm::vec3 kTeleportTarget{0.0f, 10.0f, 730.0f};

bool SettingsShowed() {
  auto* gui = Kestrel::Internal::SingletonMono<Kestrel::GUI::GUIManagerBase>::instance();
  return gui && gui->IsShowed(GUIName::GUI_UISettingHandler);
}

// A held game takes no steering: a finger on the pause screen must not start, turn or push the
// rider, and a push would wait in the wheel until the game goes on.
bool GamePaused() {
  // Without a current engine the game counts as not paused.
  const engine::Engine* e = engine::Engine::TryCurrent();
  return e && e->applicationPaused();
}

}  // namespace

void Unicycle::Describe(engine::TypeBuilder& t) {
  t.Field("playerView", &Unicycle::playerView);
  t.Field("wheelRigidBody", &Unicycle::wheelRigidBody);
  t.Field("timeCheckMoveMax", &Unicycle::timeCheckMoveMax);
  t.Field("gripTurnRate", &Unicycle::gripTurnRate);
  t.Field("pedalCenter", &Unicycle::pedalCenter);
  t.Field("pedalLeft", &Unicycle::pedalLeft);
  t.Field("pedalRight", &Unicycle::pedalRight);
  t.Field("wheel", &Unicycle::wheel);
  t.Field("leftLegTarget", &Unicycle::leftLegTarget);
  t.Field("rightLegTarget", &Unicycle::rightLegTarget);
  t.Field("upperArmLeft", &Unicycle::upperArmLeft);
  t.Field("upperArmRight", &Unicycle::upperArmRight);
  t.Field("head", &Unicycle::head);
  t.Field("animator", &Unicycle::animator);
  t.Field("listHats", &Unicycle::listHats);
  t.Method("Revive2", &Unicycle::Revive2);
  t.Method("StopUnicycle", &Unicycle::StopUnicycle);
  t.Method("ActiveMoveUnicycle", &Unicycle::ActiveMoveUnicycle);
  t.Method("ChangeHat", &Unicycle::ChangeHat);
  t.Method("Revive", &Unicycle::Revive);
  t.Method("HitObstacle", &Unicycle::HitObstacle);
}

void Unicycle::OnCreate() { Instance = this; }

// Drags arrive only while the rider is enabled. The lambdas capture `this`, so the subscriptions
// must end before the object does; OnDisable and OnDestroy both dispose of them.
void Unicycle::OnEnable() {
  GSystem* system = GSystem::instance();
  if (!system || !system->inputManager) {
    engine::Log::Warning("Unicycle: no system object with an input manager; the rider will not steer");
    return;
  }
  Kestrel::InputManager& input = *system->inputManager;
  dragBeginSub_ = input.OnFingerDragBegin.Subscribe(
      [this](int finger, glm::vec2 pos, glm::vec2 start) { OnFingerDragBegin(finger, pos, start); });
  dragMoveSub_ = input.OnFingerDragMove.Subscribe(
      [this](int finger, glm::vec2 pos, glm::vec2 delta) { OnFingerDragMove(finger, pos, delta); });
}

void Unicycle::OnDisable() {
  dragBeginSub_.Dispose();
  dragMoveSub_.Dispose();
}

void Unicycle::OnDestroy() {
  dragBeginSub_.Dispose();
  dragMoveSub_.Dispose();
  // The arm tween writes to armX and restarts itself through `this`, so it must not outlive the
  // rider.
  if (armTween_) armTween_->Kill();
  if (knockTween_) knockTween_->Kill();
}

void Unicycle::OnStart() {
  if (wheelRigidBody) wheelRigidBody->SetMaxAngularVelocity(MAX_ANGULAR_VELOCITY);
  // The rest rotations are taken before the first swing, because ApplyArmSwing measures from them.
  if (upperArmLeft) upperArmLeftRest_ = upperArmLeft->localRotation();
  if (upperArmRight) upperArmRightRest_ = upperArmRight->localRotation();
  SwingArms();
  AnimIdle1();
  ChangeHat();
}

void Unicycle::OnUpdate() {
  if (pedalCenter && wheel) pedalCenter->SetRotation(wheel->rotation());
  if (pedalCenter) {
    const glm::vec3 e = pedalCenter->eulerAngles();
    // The pedals copy the crank's y and z but keep x at -90, so they stay level while the crank
    // turns with the wheel.
    const glm::quat level = engine::EulerDegrees(-90.0f, e.y, e.z);
    if (pedalLeft) pedalLeft->SetRotation(level);
    if (pedalRight) pedalRight->SetRotation(level);
  }
  UpdateLegTarget();
  if (engine::Input::GetKeyUp(engine::kKeyAlpha1) && PrefsUtil::GetInt(kDebuggerModeKey, 0) == 1) {
    transform().SetPosition(kTeleportTarget);
  }
  CheckAnimFinish();
}

void Unicycle::OnLateUpdate() { ApplyArmSwing(); }

void Unicycle::OnPhysicsStep() {
  const glm::vec3 f = GripForce(engine::Time::fixedDeltaTime());
  // GripForce returns exactly zero when there is no body, so this test also guards the
  // dereference.
  if (f != glm::vec3(0.0f)) wheelRigidBody->AddForce(f, engine::ForceMode::Force);
}

// Turns the horizontal travel towards the heading without changing its speed, by at most
// gripTurnRate degrees per second: a rate of 90 and a step of 0.02 s allow 1.8 degrees. The rate
// must not be negative, or the bounds given to clamp would cross. Below GRIP_MIN_SPEED the
// direction of travel is too vague to steer by, so the result is zero.
glm::vec3 Unicycle::GripForce(float dt) const {
  if (!wheelRigidBody || wheelRigidBody->isKinematic() || dt <= 0.0f) return glm::vec3(0.0f);
  if (!Wheel::Instance || !Wheel::Instance->onRoad) return glm::vec3(0.0f);  // no grip in the air
  const glm::vec3 v = wheelRigidBody->velocity();
  const glm::vec2 h(v.x, v.z);
  const float speed = glm::length(h);
  const glm::vec3 f3 = transform().forward();
  glm::vec2 heading(f3.x, f3.z);
  if (speed < GRIP_MIN_SPEED || glm::length(heading) < 1e-3f) return glm::vec3(0.0f);
  heading = glm::normalize(heading);
  const glm::vec2 dir = h / speed;
  if (glm::dot(dir, heading) < 0.0f) heading = -heading;  // rolling back: keep to the heading's line
  const float cross = dir.x * heading.y - dir.y * heading.x;
  // Travel along (0, 1) with heading (1, 0) gives a cross of -1 and a dot of 0, so -90 degrees;
  // rotating by a negative turn below raises x, towards the heading.
  const float angle = std::atan2(cross, glm::dot(dir, heading));  // signed, from travel to heading
  const float turn = std::clamp(angle, -glm::radians(gripTurnRate) * dt, glm::radians(gripTurnRate) * dt);
  if (turn == 0.0f) return glm::vec3(0.0f);
  // The force that turns the travel by `turn` over this step at the same speed (its chord).
  const float c = std::cos(turn), s = std::sin(turn);
  const glm::vec2 turned(h.x * c - h.y * s, h.x * s + h.y * c);
  // Mass times this acceleration, applied for one step of dt, changes the velocity by turned - h;
  // dt must therefore be the physics step.
  const glm::vec2 a = (turned - h) / dt;
  return wheelRigidBody->getMass() * glm::vec3(a.x, 0.0f, a.y);
}

// --- drag ---

void Unicycle::OnFingerDragBegin(int, glm::vec2 fingerPos, glm::vec2) {
  if (SettingsShowed() || GamePaused()) return;
  if (PlayerView::Instance) PlayerView::Instance->FirstTouchStartGame();
  timeCheckMove = 0.0f;
  // Two anchors with different lives: the angle anchor stays for the whole drag, so the heading is
  // measured from where it began, while the move anchor advances after each push.
  cacheFingerPosAngle = fingerPos;
  cacheFingerPosMove = fingerPos;
}

void Unicycle::OnFingerDragMove(int, glm::vec2 fingerPos, glm::vec2) {
  if (!playerView || playerView->gameState != GameState::Started || GamePaused()) return;
  ProcessAngle(fingerPos);
  if (!Wheel::Instance || !Wheel::Instance->onRoad) return;  // turns in the air, no drive

  const float dt = engine::Time::deltaTime();
  timeCheckMove += dt;
  // A push needs timeCheckMoveMax seconds of drag moves gathered on the road; moves before that
  // only turn the rider.
  if (timeCheckMove < timeCheckMoveMax) return;
  if (!wheelRigidBody) return;
  engine::RigidBody& body = *wheelRigidBody;

  const glm::vec2 d = fingerPos - cacheFingerPosMove;
  timeCheckMove = 0.0f;
  // Short moves count as MIN_DRIVE_PIXELS, so a finger that barely moves still drives.
  const float f = std::max(glm::length(d), MIN_DRIVE_PIXELS) * GameplayConstant::ACCELERATOR * dt;
  // The push is the force over one physics step, given now so that the cap below holds after it:
  // a long frame's push would otherwise overshoot the cap (and fling the rider off the road).
  body.AddForce(f * engine::Time::fixedDeltaTime() * transform().forward(), engine::ForceMode::Impulse);

  const glm::vec3 v = body.velocity();
  glm::vec2 h(v.x, v.z);
  const float len = glm::length(h);
  // Both parts are scaled alike, so the cap lowers the speed but keeps the direction: with a cap
  // of 10, (9, 12) has length 15 and becomes (6, 8). Vertical speed is kept, so a fall is not
  // slowed.
  if (len > GameplayConstant::MAX_VELOCITY_XZ) h *= GameplayConstant::MAX_VELOCITY_XZ / len;
  body.SetVelocity({h.x, v.y, h.y});

  // Must run before the anchor moves: it compares the finger with the previous anchor, and after
  // the assignment the two would be equal.
  CheckBrake(fingerPos);
  cacheFingerPosMove = fingerPos;
}

// Sets the rider's yaw to the camera's yaw plus the drag's angle from straight up. AngleBetween
// gives no sign, so drags to the left are negated: right is 90, left is -90. With the camera at
// 30, a drag to the right gives 120. A zero-length drag has no direction and keeps the angle at 0.
void Unicycle::ProcessAngle(glm::vec2 fingerPos) {
  const glm::vec2 d = fingerPos - cacheFingerPosAngle;
  float a = 0.0f;
  if (glm::length(d) > 0.0f) a = engine::AngleBetween(glm::vec3(d, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  if (fingerPos.x < cacheFingerPosAngle.x) a = -a;
  glm::vec3 e(0.0f);
  if (playerView && playerView->cameraView && playerView->cameraView->cameraYAxis) {
    e = playerView->cameraView->cameraYAxis->eulerAngles();
  }
  transform().SetEulerAngles({e.x, e.y + a, e.z});
}

void Unicycle::CheckBrake(glm::vec2 fingerPos) {
  if (!wheelRigidBody || !PlayerView::Instance) return;
  const float vz = wheelRigidBody->velocity().z;
  // The finger moves against the travel when its y falls while rolling towards +z, or rises while
  // rolling towards -z. Only the effect is shown; no force is applied here.
  if ((vz > 0.0f && fingerPos.y < cacheFingerPosMove.y) || (vz < 0.0f && fingerPos.y > cacheFingerPosMove.y)) {
    PlayerView::Instance->ShowBrakeEffect();
  }
}

// --- goal freeze and release ---

void Unicycle::StopUnicycle() { StartRoutine(StopRoutine()); }

// Lets the rider roll on past the goal, then holds x and z so that it can only settle vertically,
// then takes it out of the simulation. The body is tested again after each wait because it may
// have gone.
engine::Routine Unicycle::StopRoutine() {
  co_await engine::WaitSeconds(GOAL_ROLL_ON);
  // Only vertical motion from here; the rotation freezes that keep the rider upright stay.
  if (wheelRigidBody) {
    wheelRigidBody->SetConstraints(engine::kFreezePositionX | engine::kFreezePositionZ | keptConstraints());
  }
  co_await engine::WaitSeconds(GOAL_SETTLE);
  if (wheelRigidBody) wheelRigidBody->SetKinematic(true);
}

// Reverses the goal stop and clears only the two position bits, so the rotation freezes remain.
// Call it after StopRoutine has finished: one still waiting would freeze the body again.
void Unicycle::ActiveMoveUnicycle() {
  if (!wheelRigidBody) return;
  wheelRigidBody->SetKinematic(false);
  wheelRigidBody->SetConstraints(wheelRigidBody->constraints() &
                                 ~static_cast<std::uint32_t>(engine::kFreezePositionX | engine::kFreezePositionZ));
}

std::uint32_t Unicycle::keptConstraints() const {
  return wheelRigidBody ? (wheelRigidBody->constraints() & engine::kFreezeRotation) : 0u;
}

// --- body ---

void Unicycle::AnimIdle1() {
  if (animator) animator->SetTrigger("idle1");
}
void Unicycle::AnimIdle2() {
  if (animator) animator->SetTrigger("idle2");
}
void Unicycle::AnimGetCoin() {
  if (animator) animator->SetTrigger("get_coin");
}
void Unicycle::AnimWin() {
  if (animator) animator->SetTrigger("win");
}
void Unicycle::AnimGetRevive() {
  if (animator) animator->SetTrigger("get_revive");
}

void Unicycle::ChangeHat() {
  if (listHats.empty()) return;
  const auto count = static_cast<std::int32_t>(listHats.size());
  const std::int32_t stage = PlayerDataManagerReference::GetInstance().data.currentStage;
  // The remainder keeps the sign of the stage in C++, so count is added and the remainder taken
  // again. With 3 hats, stage 7 gives 1 and stage -1 gives 2.
  const std::int32_t i = ((stage % count) + count) % count;
  for (std::int32_t k = 0; k < count; ++k) {
    if (auto& hat = listHats[static_cast<std::size_t>(k)]; hat) hat->SetActive(k == i);
  }
}

void Unicycle::UpdateLegTarget() {
  const float y = engine::WrapDegrees(transform().eulerAngles().y);
  // The offset is along world x, so it changes sign when the rider faces backwards; each foot then
  // stays on its own side of the body.
  const float a = (y <= 90.0f || y >= 270.0f) ? 0.2f : -0.2f;
  if (leftLegTarget && pedalLeft) leftLegTarget->SetPosition(pedalLeft->position() + glm::vec3(-a, 0.35f, 0.0f));
  if (rightLegTarget && pedalRight) rightLegTarget->SetPosition(pedalRight->position() + glm::vec3(a, 0.35f, 0.0f));
}

// normalizedTime passes 1 when the state has played through. endAnim then blocks further triggers
// until a state in its first half is seen; without it, a new idle would be triggered every frame
// during the change.
void Unicycle::CheckAnimFinish() {
  if (!animator) return;
  const float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  if (t < 0.5f) {
    endAnim = false;
  } else if (endAnim) {
    return;
  }
  if (t > 1.0f) {
    endAnim = true;
    if (engine::Random::Range(1, 3) == 1) {
      AnimIdle1();
    } else {
      AnimIdle2();
    }
  }
}

// Swings armX from its present value to a new random angle; completion calls this again, so the
// motion goes on until the tween is killed.
void Unicycle::SwingArms() {
  armXRand = static_cast<float>(engine::Random::Range(-15, 16));
  armTween_ = engine::Tweens::To<float>([this] { return armX; }, [this](const float& v) { armX = v; }, armXRand,
                                        ARM_SWING_TIME, this);
  armTween_->OnComplete([this] { SwingArms(); });
}

void Unicycle::ApplyArmSwing() {
  // The arms balance in opposition; reactions that raise an arm keep their own roll (z).
  if (upperArmLeft) {
    glm::vec3 e = upperArmLeft->localEulerAngles();
    // The swing is added to the rest angle, not to the current one, so it cannot build up from
    // frame to frame.
    e.x = engine::ToEulerDegrees(upperArmLeftRest_).x + armX;
    upperArmLeft->SetLocalEulerAngles(e);
  }
  if (upperArmRight) {
    glm::vec3 e = upperArmRight->localEulerAngles();
    e.x = engine::ToEulerDegrees(upperArmRightRest_).x - armX;
    upperArmRight->SetLocalEulerAngles(e);
  }
}

// --- falls and hits ---

void Unicycle::Revive() {
  if (wheelRigidBody) {
    wheelRigidBody->SetKinematic(true);
    wheelRigidBody->SetUseGravity(false);
    // Clears the speed of the fall, so that the rider does not carry it on when Revive2 releases
    // the body.
    wheelRigidBody->SetVelocity(glm::vec3(0.0f));
    wheelRigidBody->SetAngularVelocity(glm::vec3(0.0f));
  }
  // The revive point comes first, then the start of the current road; with neither, the rider goes
  // above the world origin.
  glm::vec3 target(0.0f);
  RoadController* road = RoadController::Instance.get();
  if (road && road->revivePoint) {
    target = road->revivePoint->position();
  } else if (road && road->road1) {
    target = road->road1->GetStartPos();
  }
  transform().SetPositionAndRotation(target + glm::vec3(0.0f, REVIVE_HEIGHT, 0.0f), glm::quat(1, 0, 0, 0));
  Brim::Core::Sound::SoundManager::PlayLocalSound("TakeRevive");
  // This string is the name Describe registers for Revive2, so the two must be renamed together.
  Invoke("Revive2", REVIVE_HOLD);
}

void Unicycle::Revive2() {
  if (wheelRigidBody) {
    wheelRigidBody->SetKinematic(false);
    wheelRigidBody->SetUseGravity(true);
  }
  if (playerView) playerView->playerState = PlayerState::Stand;
}

// Pushes the rider back along world z, further at higher speed but at least KNOCK_BACK_MIN. The
// speed is read while the body is still dynamic, and the body stays kinematic so that physics does
// not fight the tween.
void Unicycle::HitObstacle() {
  if (!wheelRigidBody) return;
  const float s = glm::length(wheelRigidBody->velocity());
  const float k = std::max(s / KNOCK_BACK_DIVISOR, KNOCK_BACK_MIN);
  wheelRigidBody->SetKinematic(true);
  if (knockTween_) knockTween_->Kill();  // a second hit starts its own knock-back from here
  engine::Ref<engine::RigidBody> body = wheelRigidBody;
  knockTween_ = engine::Tweens::MoveZ(transform(), transform().position().z - k, KNOCK_BACK_TIME);
  knockTween_->OnComplete([body] {
    if (body) body->SetKinematic(false);
  });
}

// Looks on the object itself first and then up through its parents, so a hit on a child collider
// still finds its rider. Callers must handle null.
Unicycle* Unicycle::FindOn(engine::SceneObject* object) {
  for (engine::SceneObject* o = object; o; o = o->parent()) {
    if (auto* u = o->GetComponent<Unicycle>()) return u;
  }
  // Only the first miss is logged, so repeated hits do not flood the log.
  if (!missingLogged) {
    missingLogged = true;
    engine::Log::Warning("Unicycle: a hit came from a collider with no Unicycle on it or its parents; skipped");
  }
  return nullptr;
}
