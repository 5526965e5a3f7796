/*
 * Hands each entering collider to the shared hit routine, with logging on.
 */
#include "game/course/obstacle_spikey3000.h"

#include "game/course/obstacle_hit.h"

void ObstacleSpikey3000::OnTriggerEnter(engine::Collider& other) { course::HitRider(other, true); }
