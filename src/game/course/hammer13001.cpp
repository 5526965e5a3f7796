/*
 * Hands each entering collider to the shared hit routine, with logging on.
 */
#include "game/course/hammer13001.h"

#include "game/course/obstacle_hit.h"

void Hammer13001::OnTriggerEnter(engine::Collider& other) { course::HitRider(other, true); }
