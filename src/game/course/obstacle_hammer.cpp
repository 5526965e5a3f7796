#include "game/course/obstacle_hammer.h"

void ObstacleHammer::Describe(engine::TypeBuilder& t) {
  t.Field("delayTime", &ObstacleHammer::delayTime);
  t.Field("animator", &ObstacleHammer::animator);
  t.Method("RotateHammer", &ObstacleHammer::RotateHammer);
  t.Method("RotateHammer2", &ObstacleHammer::RotateHammer2);
}

void ObstacleHammer::OnStart() {
  if (animator) animator->SetEnabled(false);
  Invoke("RotateHammer", START_DELAY);
}

void ObstacleHammer::RotateHammer() { Invoke("RotateHammer2", delayTime); }

void ObstacleHammer::RotateHammer2() {
  if (animator) animator->SetEnabled(true);
}
