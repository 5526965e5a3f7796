#include "game/course/goal_view.h"

#include "brim/core/sound/sound_manager.h"
#include "game/flow/game_states.h"
#include "game/flow/player_view.h"
#include "game/rider/unicycle.h"
#include "game/settings/buzz.h"

void GoalView::Describe(engine::TypeBuilder& t) {
  t.Field("effectGoal1", &GoalView::effectGoal1);
  t.Field("effectGoal2", &GoalView::effectGoal2);
  t.Field("effectGoal3", &GoalView::effectGoal3);
  t.Method("ShowEffectGoal1", &GoalView::ShowEffectGoal1);
  t.Method("ShowEffectGoal2", &GoalView::ShowEffectGoal2);
  t.Method("ShowEffectGoal3", &GoalView::ShowEffectGoal3);
}

void GoalView::OnTriggerEnter(engine::Collider& other) {
  PlayerView* player = PlayerView::Instance.get();
  // The continue action sets Prepare a second before this segment goes: rolling back through the
  // gate then must not win the stage again, so a gate fires once however the state reads.
  if (fired_ || !player || player->gameState == GameState::Finish || !other.CompareTag("Unicycle")) return;
  fired_ = true;
  Brim::Core::Sound::SoundManager::PlayLocalSound("Brake");
  Buzz::Win();
  player->gameState = GameState::Finish;
  player->WinGame();
  if (Unicycle* rider = Unicycle::Instance.get()) {
    rider->AnimWin();
    rider->StopUnicycle();
  }
  Invoke("ShowEffectGoal1", EFFECT1_DELAY);
  Invoke("ShowEffectGoal2", EFFECT2_DELAY);
  Invoke("ShowEffectGoal3", EFFECT3_DELAY);
}

void GoalView::ShowEffectGoal1() {
  if (effectGoal1) effectGoal1->Play();
}
void GoalView::ShowEffectGoal2() {
  if (effectGoal2) effectGoal2->Play();
}
void GoalView::ShowEffectGoal3() {
  if (effectGoal3) effectGoal3->Play();
}
