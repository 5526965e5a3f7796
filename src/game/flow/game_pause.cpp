/*
 * Pauses and resumes a run, with the engine's player pause as the one record of the state. Key
 * releases and direct calls both go through Pause() and Resume(), which check that state
 * themselves and do nothing when they do not apply.
 */
#include "game/flow/game_pause.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "game/gui/gui_manager.h"
#include "game/gui/gui_name.h"

void GamePause::Describe(engine::TypeBuilder& t) {
  t.Field("pauseHandler", &GamePause::pauseHandler);
  t.Method("Pause", &GamePause::Pause);
  t.Method("Resume", &GamePause::Resume);
  t.Method("Quit", &GamePause::Quit);
}

void GamePause::OnUpdate() {
  if (!engine::Input::GetKeyUp(engine::kKeyEscape) && !engine::Input::GetKeyUp(engine::kKeyBack)) return;
  // One choice per frame: both keys released together still switch the pause once.
  if (IsPaused()) {
    Resume();
  } else {
    Pause();
  }
}

bool GamePause::CanPause() const {
  const GUIManager* gui = GUIManager::instance();
  return gui && !IsPaused() && gui->IsShowed(GUIName::GUI_UIMainGameHandler) &&
         !gui->IsShowed(GUIName::GUI_UISettingHandler);
}

bool GamePause::IsPaused() const { return engine::Engine::Current().playerPaused(); }

void GamePause::Pause() {
  if (!CanPause()) return;
  // Held first, so the screen comes up over a game that no longer moves.
  engine::Engine::Current().SetPlayerPaused(true);
  if (pauseHandler) pauseHandler->Show({});
}

void GamePause::Resume() {
  if (!IsPaused()) return;
  // The reverse of Pause(): the screen is told to hide while the game is still held.
  if (pauseHandler) pauseHandler->Hide({});
  engine::Engine::Current().SetPlayerPaused(false);
}

void GamePause::Quit() {
  if (engine::Application::canQuit()) engine::Engine::Current().Quit();
}
