/*
 * Reacts to the rider's touch by turning the flag, handing this transform to the road controller
 * as the revive point, and playing the sound and the rider's animation.
 */
#include "game/course/revive_point.h"

#include "brim/core/sound/sound_manager.h"
#include "engine/anim/tween.h"
#include "game/course/road_controller.h"
#include "game/rider/unicycle.h"

void RevivePoint::Describe(engine::TypeBuilder& t) {
  t.Field("unicycle", &RevivePoint::unicycle);
  t.Field("duration", &RevivePoint::duration);
}

void RevivePoint::OnTriggerEnter(engine::Collider& other) {
  if (!unicycle || !unicycle->activeInHierarchy() || !other.CompareTag("Unicycle")) return;
  RotateFlag(*unicycle);
  if (RoadController* roads = RoadController::Instance.get()) roads->revivePoint = &transform();
  Brim::Core::Sound::SoundManager::PlayLocalSound("TakeRevive");
  if (Unicycle* rider = Unicycle::Instance.get()) rider->AnimGetRevive();
}

void RevivePoint::RotateFlag(engine::SceneObject& flag) {
  // The target is an absolute local rotation of zero, so a repeated touch does not turn the flag
  // any further.
  engine::Tweens::RotateLocal(flag.transform(), glm::vec3(0.0f), duration);
}
