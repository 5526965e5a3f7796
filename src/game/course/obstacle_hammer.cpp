/*
 * Registers the base's fields and the two step names it invokes.
 */
#include "game/course/obstacle_hammer.h"

void ObstacleHammer::Describe(engine::TypeBuilder& t) {
  DelayedClipStart::Describe(t);
  t.Method("RotateHammer", &ObstacleHammer::RotateHammer);
  t.Method("RotateHammer2", &ObstacleHammer::RotateHammer2);
}
