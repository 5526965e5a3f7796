/*
 * Holds the rider's and the stage's state and reacts to falls, road changes and the end of a run.
 * Each update compares the rider's height with the current road's finish, and each late update
 * starts watching a new road1 for its destruction; both paths can lead to ReviveNow. Endings mark
 * the player finished at once and tell the stage after a delay.
 */
#include "game/flow/player_view.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "game/camera/camera_view.h"
#include "game/course/road_controller.h"
#include "game/course/road_level.h"
#include "game/flow/stage_view.h"
#include "game/gui/gui_name.h"
#include "game/rider/unicycle.h"
#include "kestrel/gui/gui_manager_base.h"

namespace {
// How far below the rider the stand-on test looks for the road.
constexpr float kStandProbe = 20.0f;
}  // namespace

void PlayerView::Describe(engine::TypeBuilder& t) {
  t.Field("playerState", &PlayerView::playerState);
  t.Field("gameState", &PlayerView::gameState);
  t.Field("roadController", &PlayerView::roadController);
  t.Field("cameraView", &PlayerView::cameraView);
  t.Field("unicycle", &PlayerView::unicycle);
  t.Field("psSmoke", &PlayerView::psSmoke);
  t.Field("effectHit", &PlayerView::effectHit);
}

void PlayerView::OnCreate() { Instance = this; }

void PlayerView::OnUpdate() { CheckDie(); }

void PlayerView::OnLateUpdate() { WatchRoadChange(); }

void PlayerView::OnDestroy() {
  // The handlers are subscribed on the segments, so they are released when this view goes.
  for (auto& d : roadWatches_) d.Dispose();
  roadWatches_.clear();
}

void PlayerView::StartRun() {
  playerState = PlayerState::Run;
  gameState = GameState::Started;
}

void PlayerView::WinGame() {
  playerState = PlayerState::Finish;
  StartRoutine(EndRoutine(true));
}

void PlayerView::LoseGame() {
  playerState = PlayerState::Finish;
  StartRoutine(EndRoutine(false));
}

void PlayerView::EndGame(bool isTrue) {
  playerState = PlayerState::Finish;
  StartRoutine(EndRoutine(isTrue));
}

engine::Routine PlayerView::EndRoutine(bool result) {
  // The stage is tested after the wait, so what counts is whether it is there when the delay ends.
  co_await engine::WaitSeconds(END_DELAY);
  if (stageView) stageView->EndGame(result);
}

void PlayerView::FirstTouchStartGame() {
  if (stageView) stageView->StartGame();
  if (auto* gui = Kestrel::Internal::SingletonMono<Kestrel::GUI::GUIManagerBase>::instance()) {
    gui->HideGUI(GUIName::GUI_UIMainMenuHandler, {});
  }
}

void PlayerView::CheckDie() {
  if (playerState == PlayerState::Revive) return;
  if (!unicycle || !roadController || !roadController->road1) return;
  const float finishY = roadController->road1->GetModuleFinishPos().y;
  // The limit hangs on the current road's finish height, so it moves whenever road1 changes.
  if (unicycle->transform().position().y < finishY - FALL_DEPTH) ReviveNow();
}

void PlayerView::ReviveNow() {
  // Set before the unicycle is told, so neither CheckDie nor OnSegmentDestroyed starts a second
  // revive meanwhile.
  playerState = PlayerState::Revive;
  if (unicycle) unicycle->Revive();
}

void PlayerView::WatchRoadChange() {
  RoadLevel* current = roadController ? roadController->road1.get() : nullptr;
  // Remembering the last segment gives one subscription per change of road1, not one per frame.
  if (!current || current == watchedRoad_.get()) return;
  watchedRoad_ = current;
  // Watched until it goes, which is after it stopped being road1; segments older than the last
  // few are long gone.
  while (roadWatches_.size() >= 3) {
    // Dropping the oldest before adding keeps at most three subscriptions.
    roadWatches_.front().Dispose();
    roadWatches_.erase(roadWatches_.begin());
  }
  // The handler can outlive this view's interest, so it tests a Ref; the raw segment pointer is
  // used only while that segment announces its own destruction.
  engine::Ref<PlayerView> me(this);
  engine::SceneObject* segment = &current->sceneObject();
  roadWatches_.push_back(segment->destroying().Subscribe([me, segment] {
    if (me) me->OnSegmentDestroyed(*segment);
  }));
}

void PlayerView::OnSegmentDestroyed(engine::SceneObject& segment) {
  if (!unicycle || playerState == PlayerState::Revive) return;
  // While the dying segment is still road1 there is no newer road to put him on.
  if (roadController && roadController->road1 && &roadController->road1->sceneObject() == &segment) return;
  // The segment he stands on is going away: put him on the new road now instead of letting him
  // drop until the fall check finds him.
  engine::RaycastHit hit;
  // Starting 1 above his position keeps a surface level with it in reach; with a length of 20 the
  // ray ends 19 below him.
  const glm::vec3 from = unicycle->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
  if (!engine::Physics::Raycast(from, {0.0f, -1.0f, 0.0f}, hit, kStandProbe) || !hit.collider) return;
  // The collider may be a part nested in the segment, so ancestry is tested. Standing on another
  // segment needs no revive.
  if (hit.collider->transform().IsChildOf(segment.transform())) ReviveNow();
}

void PlayerView::ShowBrakeEffect() {
  if (psSmoke) psSmoke->Play(true);
}

void PlayerView::ShowEffectHitObstacle(const glm::vec3& v3) {
  if (!effectHit) return;
  // Moved before playing, so the burst starts at the point of contact.
  effectHit->transform().SetPosition(v3);
  effectHit->Play(true);
}
