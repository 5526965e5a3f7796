/*
 * Brings up the menu, creates the stage when none is loaded and fills the labels from the player
 * record. A rebuild spans frames: the old stage is handed over for destruction, a routine waits
 * until the reference to it turns empty, then creation and labels run again. The loaded flag,
 * which the stage view lowers when it is destroyed, keeps a second stage from being built beside
 * the first.
 */
#include "game/gui/ui_main_menu.h"

#include <exception>
#include <string>

#include "brim/core/sound/sound_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/course/road_controller.h"
#include "game/data/player_data_manager.h"
#include "game/flow/game_status.h"
#include "game/flow/gameplay_constant.h"
#include "game/flow/stage_context.h"
#include "game/flow/stage_factory.h"
#include "game/flow/stage_view.h"
#include "game/gui/gui_manager.h"
#include "game/gui/gui_name.h"
#include "game/gui/ui_main_game.h"

void UIMainMenu::Describe(engine::TypeBuilder& t) {
  GUIBase::Describe(t);
  t.Field("settingsButton", &UIMainMenu::settingsButton);
  t.Field("coinText", &UIMainMenu::coinText);
  t.Field("stageText", &UIMainMenu::stageText);
  t.Method("OnClickSettingBtn", &UIMainMenu::OnClickSettingBtn);
}

void UIMainMenu::CreateStageOnce() {
  if (GameStatus::stageSceneLoaded) return;
  try {
    // The bare values are the seed, then auto mode off and speed-up items on.
    StageContext context(1000, GameplayConstant::ROAD_LENGTH_V2, false, true);
    StageFactory factory(context);
    factory.Instantiate();
    // Raised only once the factory has returned, so a throw leaves it down and a later call can
    // try again.
    GameStatus::stageSceneLoaded = true;
  } catch (const std::exception& e) {
    // The menu still comes up; without a stage there is nothing to ride.
    engine::Log::Error(std::string("Main menu: the stage could not be created: ") + e.what());
  }
}

void UIMainMenu::OnCreate() {
  CreateStageOnce();
  RefreshLabels();
}

void UIMainMenu::RefreshLabels() {
  playerDataManager = &PlayerDataManagerReference::GetInstance();
  coin_ = playerDataManager->data.numberOfCoins;
  stage_ = playerDataManager->data.currentStage;
  const int testLevel = RoadController::Instance ? RoadController::Instance->TEST_ROAD_LEVEL : 0;
  // A test level of 1 or more replaces the number shown and returned by stage(), while the record
  // stays as it is. With 5 in the record and a test level of 3 the label reads "Stage 3".
  if (testLevel >= 1) stage_ = testLevel;
  if (engine::TextLabel* label = stageText.get()) label->SetText("Stage " + std::to_string(stage_));
  if (engine::TextLabel* label = coinText.get()) label->SetText(std::to_string(coin_));
}

void UIMainMenu::OnStart() { Brim::Core::Sound::SoundManager::ResumeAll(); }

void UIMainMenu::Hide() { sceneObject().SetActive(false); }

void UIMainMenu::OnClickSettingBtn() {
  if (GUIManager* gui = GUIManager::instance()) gui->ShowGUI(GUIName::GUI_UISettingHandler, {});
}

void UIMainMenu::RebuildStage() {
  // Kept before the destruction so that the routine can watch it turn empty. With no stage alive
  // it is empty from the outset, and the routine goes on to build one.
  replacedStage_ = StageView::Instance;
  if (StageView* view = replacedStage_.get()) engine::Destroy(&view->sceneObject());
  StartRoutine(RebuildStageRoutine());
}

engine::Routine UIMainMenu::RebuildStageRoutine() {
  // The old stage goes at the end of a frame; its destruction clears the loaded flag and the
  // template cache, so the new one is built on a clean slate.
  co_await engine::WaitUntil([this] { return !replacedStage_; });
  CreateStageOnce();
  RefreshLabels();
  if (GUIManager* gui = GUIManager::instance()) {
    // The game screen writes its label at its own start and on the way to the next road, so
    // without this call it would keep showing the level of the old record.
    if (UIMainGame* game = gui->GetGUI<UIMainGame>(GUIName::GUI_UIMainGameHandler)) game->UpdateLevelNumber();
  }
}
