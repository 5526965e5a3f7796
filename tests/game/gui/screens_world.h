#pragma once
// A world for the screens and start-up tests: the engine set up as a launch sets it up (every
// type, the frame's systems, the scenes), a 1080 x 1920 phone screen, and helpers to seed the
// player's record, reach the screens and touch widgets where they are drawn.
#include <string>

#include "app/game_setup.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "game/data/player_data_manager.h"
#include "game/data/player_transaction.h"
#include "game/flow/game_status.h"
#include "game/gui/gui_manager.h"
#include "game/gui/gui_name.h"
#include "support/test_world.h"

namespace screens_testing {

class ScreensWorld : public testing_support::TestWorld {
 protected:
  void ConfigureEngine(engine::Engine& e) override {
    engine::Screen::SetSize(1080, 1920);
    skywheel::InstallGame(e, {});
  }
  void TearDown() override {
    testing_support::TestWorld::TearDown();
    engine::Screen::Reset();
  }

  // The record a relaunch finds under "PlayerData".
  static void StoreRecord(int stage, int coins) {
    PlayerTransaction record;
    record.currentStage = stage;
    record.numberOfCoins = coins;
    engine::Preferences::SetString("PlayerData", record.ToJson());
  }
  static PlayerTransaction& Record() { return PlayerDataManagerReference::GetInstance().data; }
  // What the store holds under "PlayerData" (what a relaunch would read).
  static PlayerTransaction StoredRecord() {
    std::string error;
    auto record = PlayerTransaction::FromJson(engine::Preferences::GetString("PlayerData"), error);
    return record ? *record : PlayerTransaction{};
  }

  // The scene "Main" at once (the splash has tests of its own), through its first frame: the
  // start-up sequence has run and the main menu is up.
  void LoadMain() {
    engine().scenes().LoadNow("Main");
    StepFrames(1);
  }
  // Without the stage: for tests of a screen alone.
  void LoadMainWithoutStage() {
    GameStatus::stageSceneLoaded = true;
    LoadMain();
  }

  static GUIManager& gui() { return *GUIManager::instance(); }
  template <class T>
  static T* Panel(int index) {
    return GUIManager::instance()->GetGUI<T>(index);
  }
  static Kestrel::GUI::GUIStatus Status(int index) { return GUIManager::instance()->Handler(index)->status; }

  // A press and release at the centre of `rect` on screen, through the interface input.
  static void Tap(engine::RectTransform& rect, int finger = 0) {
    const glm::vec2 at = rect.screenRect().center();
    auto& input = engine::GetUiSystem().input();
    input.ProcessPointer(finger, at, engine::PointerPhase::Began);
    input.ProcessPointer(finger, at, engine::PointerPhase::Ended);
  }
  template <class W>
  static void Tap(W& widget) {
    Tap(*widget.template GetComponent<engine::RectTransform>());
  }
};

}  // namespace screens_testing
