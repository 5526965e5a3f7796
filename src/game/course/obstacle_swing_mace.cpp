/*
 * Chains two named invokes, START_DELAY and then delayTime, and ends by building an endless swing
 * sequence on the arm's transform. The strings given to Invoke must match the names registered in
 * Describe.
 */
#include "game/course/obstacle_swing_mace.h"

#include "game/course/swing_mace2003.h"

void ObstacleSwingMace::Describe(engine::TypeBuilder& t) {
  t.Field("obstacle2001", &ObstacleSwingMace::obstacle2001);
  t.Field("delayTime", &ObstacleSwingMace::delayTime);
  t.Field("swingMace2003", &ObstacleSwingMace::swingMace2003);
  t.Method("RotateMace", &ObstacleSwingMace::RotateMace);
  t.Method("RotateMace2", &ObstacleSwingMace::RotateMace2);
}

void ObstacleSwingMace::OnStart() { Invoke("RotateMace", START_DELAY); }

void ObstacleSwingMace::RotateMace() { Invoke("RotateMace2", delayTime); }

void ObstacleSwingMace::RotateMace2() {
  // Without a pivot there is nothing to turn, so no sequence is made and swing_ stays empty.
  if (!obstacle2001) return;
  engine::Transform& arm = obstacle2001->transform();
  swing_ = engine::Tweens::Sequence();
  swing_->Append(engine::Tweens::Rotate(arm, {0.0f, 0.0f, SWING_ANGLE}, SWING_TIME)->SetEase(engine::Ease::InOutCubic));
  swing_->Append(engine::Tweens::Rotate(arm, {0.0f, 0.0f, -SWING_ANGLE}, SWING_TIME)->SetEase(engine::Ease::InOutCubic));
  swing_->SetTarget(&arm);
  swing_->SetLoops(-1);
}
