/*
 * Tracks road contact from collision events, picks a knock sound by tag and turns the tyre from
 * the body's velocity. OnUpdate advances timeCount and leaving the road resets it, which decides
 * whether the next touch counts as a landing. The rider reads onRoad through Instance before
 * applying drive or grip.
 */
#include "game/rider/wheel.h"

#include "brim/core/sound/sound_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/math/euler.h"
#include "game/flow/player_view.h"

void Wheel::Describe(engine::TypeBuilder& t) {
  t.Field("onRoad", &Wheel::onRoad);
  t.Field("tyre", &Wheel::tyre);
  t.Field("radius", &Wheel::radius);
}

void Wheel::OnCreate() { Instance = this; }

void Wheel::OnStart() {
  body_ = GetComponentInParent<engine::RigidBody>();
}

void Wheel::OnUpdate() {
  const float dt = engine::Time::deltaTime();
  timeCount += dt;
  RollTyre(dt);
}

void Wheel::RollTyre(float dt) {
  if (!tyre || !body_ || radius <= 0.0f) return;
  // Distance along the heading over the radius: the tyre's top runs forward when he does.
  const glm::vec3 heading = tyre->parent() ? tyre->parent()->forward() : transform().forward();
  // Signed, so rolling backwards turns the tyre back, and sliding sideways adds nothing.
  const float speed = glm::dot(body_->velocity(), heading);
  // At speed 6.7 and radius 0.67, a 0.02 s frame adds 0.2 radians, about 11.5 degrees.
  spinDegrees = engine::WrapDegrees(spinDegrees + glm::degrees(speed * dt / radius));
  tyre->SetLocalRotation(glm::angleAxis(glm::radians(spinDegrees), glm::vec3(1.0f, 0.0f, 0.0f)));
}

bool Wheel::IsRoad(const engine::Collision& collision) {
  return collision.sceneObject && collision.sceneObject->CompareTag("Road");
}

void Wheel::Sparks(const engine::Collision& collision) {
  if (PlayerView::Instance) PlayerView::Instance->ShowEffectHitObstacle(collision.GetContact(0).point);
}

void Wheel::OnCollisionEnter(const engine::Collision& collision) {
  using Brim::Core::Sound::SoundManager;
  if (IsRoad(collision)) {
    onRoad = true;
    // A touch 0.1 s after leaving the road is silent; one after 0.3 s sounds and sparks.
    if (timeCount > LANDING_SOUND_GAP) {
      SoundManager::PlayLocalSound("hit_road");
      timeCount = 0.0f;
      Sparks(collision);
    }
  } else if (collision.sceneObject && collision.sceneObject->CompareTag("obstacle")) {
    SoundManager::PlayLocalSound("hit_obstacle");
    Sparks(collision);
  } else {
    SoundManager::PlayLocalSound("hit_railing");
    Sparks(collision);
  }
}

void Wheel::OnCollisionStay(const engine::Collision& collision) {
  // Leaving one road collider clears the flag even while another is still touched; this sets it
  // again.
  if (IsRoad(collision)) onRoad = true;
}

void Wheel::OnCollisionExit(const engine::Collision& collision) {
  if (!IsRoad(collision)) return;
  onRoad = false;
  timeCount = 0.0f;
}
