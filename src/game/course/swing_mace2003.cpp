/*
 * Leaves the whole response to a trigger contact to course::HitRider.
 */
#include "game/course/swing_mace2003.h"

#include "game/course/obstacle_hit.h"

void SwingMace2003::OnTriggerEnter(engine::Collider& other) { course::HitRider(other, false); }
