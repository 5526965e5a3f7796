/*
 * Ignores colliders without the rider's tag; for the others the sound and Buzz::Hit run even when
 * FindOn gives no Unicycle to knock back.
 */
#include "game/course/obstacle_hit.h"

#include "brim/core/sound/sound_manager.h"
#include "engine/core/log.h"
#include "game/rider/unicycle.h"
#include "game/settings/buzz.h"

namespace course {

bool HitRider(engine::Collider& other, bool logHit) {
  if (!other.CompareTag("Unicycle")) return false;
  if (logHit) engine::Log::Info("--hit unicycle");
  if (Unicycle* rider = Unicycle::FindOn(&other.sceneObject())) rider->HitObstacle();
  Brim::Core::Sound::SoundManager::PlayLocalSound("hit_obstacle");
  Buzz::Hit();
  return true;
}

}  // namespace course
