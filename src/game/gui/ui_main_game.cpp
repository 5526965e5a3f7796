/*
 * Keeps the in-game display in step with the run. Each update turns the rider's world z and the
 * current road's start and length into a fraction, and the fraction into a marker position on the
 * bar. The level label is written only on request, from the player's record.
 */
#include "game/gui/ui_main_game.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "game/course/road_controller.h"
#include "game/course/road_level.h"
#include "game/data/player_data_manager.h"
#include "game/flow/game_pause.h"
#include "game/flow/player_view.h"
#include "game/rider/unicycle.h"

void UIMainGame::Describe(engine::TypeBuilder& t) {
  GUIBase::Describe(t);
  t.Field("PlayerProgress", &UIMainGame::PlayerProgress);
  t.Field("progressRect", &UIMainGame::progressRect);
  t.Field("levelNum", &UIMainGame::levelNum);
  t.Method("OnClickPauseBtn", &UIMainGame::OnClickPauseBtn);
}

void UIMainGame::OnClickPauseBtn() {
  if (GamePause* pause = GamePause::Instance.get()) pause->Pause();
}

std::string UIMainGame::LevelText(int stage) {
  return (stage < 10 ? "Level 0" : "Level ") + std::to_string(stage);
}

float UIMainGame::ProgressOf(float riderZ, float startZ, float length) {
  // The negated test also catches NaN, so the divisor below is positive. A rider at z 130 on a
  // road that starts at 100 and is 120 long gives 0.25.
  if (!(length > 0)) return 0.0f;
  return std::clamp((riderZ - startZ) / length, 0.0f, 1.0f);
}

void UIMainGame::UpdateLevelNumber() {
  if (engine::TextLabel* label = levelNum.get()) {
    label->SetText(LevelText(PlayerDataManagerReference::GetInstance().data.currentStage));
  }
}

void UIMainGame::OnUpdate() {
  PlayerView* view = PlayerView::Instance.get();
  Unicycle* unicycle = view ? view->unicycle.get() : nullptr;
  RoadController* roads = RoadController::Instance.get();
  if (!unicycle || !roads || !roads->road1) return;
  // World z: the stage need not hang at the origin.
  const float riderZ = unicycle->transform().position().z;
  UpdatePlayerProgress(ProgressOf(riderZ, roads->road1->GetStartPos().z, roads->road1->GetRoadLength()));
}

void UIMainGame::UpdatePlayerProgress(float progress) {
  engine::RectTransform* marker = PlayerProgress.get();
  engine::RectTransform* bar = progressRect.get();
  if (!marker || !bar) return;
  // With a width of 400, progress 0 gives x = -200, 0.5 gives 0 and 1 gives 200, so x is measured
  // from the bar's middle.
  const float w = bar->rect().width();
  // A new tween every frame, each from where the marker is: it glides after the rider.
  engine::Tweens::MoveLocalX(marker->transform(), -0.5f * w + w * progress, kMarkerTweenSeconds)->SetSnapping(false);
}
