/*
 * Ties the stage root to the rider and camera, and passes the start and end of a run on to them,
 * to analytics and to the screens. Creation looks both up by name and gives the player view a
 * reference back, through which the end of a run can return here. A start is reported first, then
 * the game screen opens, then the rider starts before the camera.
 */
#include "game/flow/stage_view.h"

#include "brim/core/helper/theater.h"
#include "brim/core/sound/sound_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/ads/ads_manager.h"
#include "game/camera/camera_view.h"
#include "game/data/player_data_manager.h"
#include "game/flow/game_status.h"
#include "game/flow/player_view.h"
#include "game/gui/gui_name.h"
#include "kestrel/gui/gui_manager_base.h"
#include "sdk/analytics.h"

namespace {

Kestrel::GUI::GUIManagerBase* Gui() {
  return Kestrel::Internal::SingletonMono<Kestrel::GUI::GUIManagerBase>::instance();
}

std::int32_t CurrentStage() { return PlayerDataManagerReference::GetInstance().data.currentStage; }

// Gives null both when no object is found and when it lacks the component; either way an error is
// logged, and callers must test the result.
template <class T>
T* FindByName(const char* name) {
  engine::SceneObject* o = engine::Engine::Current().scenes().Find(name);
  T* found = o ? o->GetComponent<T>() : nullptr;
  if (!found) engine::Log::Error(std::string("StageView: no active scene object \"") + name + "\" with its component");
  return found;
}

}  // namespace

void StageView::Describe(engine::TypeBuilder& t) {
  t.Field("playerView", &StageView::playerView);
  t.Field("cameraView", &StageView::cameraView);
}

std::string StageView::MusicKey(std::int32_t stage) { return "TitleScreen" + std::to_string((stage % 2) + 1); }

void StageView::OnCreate() {
  Instance = this;
  playerView = FindByName<PlayerView>("PlayerView");
  cameraView = FindByName<CameraView>("CameraView");
  if (playerView) playerView->stageView = this;
  AdsManager::Instance().PrepareInterstitialVideo();
  Brim::Core::Sound::SoundManager::PlayLocalMusic(MusicKey(CurrentStage()), false);
}

void StageView::OnDestroy() {
  // While this flag is up the main menu refuses to build a stage, so it has to fall together with
  // the stage.
  GameStatus::stageSceneLoaded = false;
  Brim::Core::Helper::Theater::ClearAll();
}

void StageView::StartGame() {
  sdk::Analytics::GameStarted(std::to_string(CurrentStage()));
  if (auto* gui = Gui()) gui->ShowGUI(GUIName::GUI_UIMainGameHandler, {});
  StartGameAfterTutorial();
}

void StageView::StartGameAfterTutorial() {
  if (playerView) playerView->StartRun();
  if (cameraView) cameraView->StartGame();
}

// A lost run is only reported and opens no screen. A win passes WIN_REWARD as the first parameter,
// which the win screen reads back as the coins to pay.
void StageView::EndGame(bool result) {
  if (!result) {
    sdk::Analytics::GameFinished(false, 0, {});
    return;
  }
  sdk::Analytics::GameFinished(WIN_REWARD);
  if (auto* gui = Gui()) gui->ShowGUI(GUIName::GUI_UIResultWinHandler, {WIN_REWARD});
}
