/*
 * Builds one endless tween sequence at start that drives the block's x between FAR_X and NEAR_X.
 */
#include "game/course/cube_move.h"

void CubeMove::Describe(engine::TypeBuilder& t) {
  t.Field("id", &CubeMove::id);
  t.Field("delayMili", &CubeMove::delayMili);
}

void CubeMove::OnStart() { MoveRightLeft(); }

void CubeMove::MoveRightLeft() {
  engine::Transform& self = transform();
  slide_ = engine::Tweens::Sequence();
  slide_->AppendInterval(WAIT);
  slide_->Append(engine::Tweens::MoveX(self, FAR_X, MOVE_TIME)->SetEase(engine::Ease::Linear));
  slide_->AppendInterval(WAIT);
  slide_->Append(engine::Tweens::MoveX(self, NEAR_X, MOVE_TIME)->SetEase(engine::Ease::Linear));
  // Goes ahead of the first wait but inside the loop, so it repeats each cycle: id 3 gives 0.3 s
  // and a cycle of 8.7 s.
  slide_->PrependInterval(delayMili * static_cast<float>(id));
  slide_->SetTarget(&self);
  slide_->SetLoops(-1);
}
