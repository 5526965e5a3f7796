#pragma once
// What every hit volume does when a collider enters it: only the rider's colliders count; he is
// knocked back and "hit_obstacle" plays. No cooldown: the unicycle judges repeated hits.
#include "engine/physics/collider.h"

namespace course {
// True when `other` hit the rider.
bool HitRider(engine::Collider& other, bool logHit);
}  // namespace course
