/*
 * Registers the components that the screens need: the system object and GUI manager, the handlers,
 * the panels they go with, and the pause, start-up and splash components. It also adds two resets,
 * one for the current pause object and one for the engine's application state.
 */
#include "game/gui/screen_types.h"

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/static_reset.h"
#include "game/flow/game_pause.h"
#include "game/flow/main.h"
#include "game/flow/splash_screen_view.h"
#include "game/gui/gui_manager.h"
#include "game/gui/screen_handlers.h"
#include "game/gui/ui_main_game.h"
#include "game/gui/ui_main_menu.h"
#include "game/gui/ui_pause.h"
#include "game/gui/ui_result_lose.h"
#include "game/gui/ui_result_win.h"
#include "game/gui/ui_setting.h"
#include "kestrel/gsystem_base.h"
#include "kestrel/input/input_manager.h"

void RegisterScreenTypes() {
  // The system object of the scene "Main".
  engine::TypeRegistry::Register<GSystem>();
  engine::TypeRegistry::Register<GUIManager>();
  engine::TypeRegistry::Register<UIMainMenuHandler>();
  engine::TypeRegistry::Register<UIMainGameHandler>();
  engine::TypeRegistry::Register<UISettingHandler>();
  engine::TypeRegistry::Register<UIResultWinHandler>();
  engine::TypeRegistry::Register<UIResultLoseHandler>();
  engine::TypeRegistry::Register<UIPauseHandler>();
  engine::TypeRegistry::Register<UIMainMenu>();
  engine::TypeRegistry::Register<UIMainGame>();
  engine::TypeRegistry::Register<UIResultWin>();
  engine::TypeRegistry::Register<UISetting>();
  engine::TypeRegistry::Register<UIResultLose>();
  engine::TypeRegistry::Register<UIPause>();
  engine::TypeRegistry::Register<GamePause>();
  // After a reset Instance gives null, which the callers in the screens test for before they
  // pause, resume or quit.
  engine::StaticResets::Add(&GamePause::Instance, [] { GamePause::Instance.reset(); });
  // Only the address matters: a function-local static has a unique one that lasts as long as the
  // program, which makes it usable as a key.
  static const int applicationKey = 0;
  engine::StaticResets::Add(&applicationKey, [] { engine::Application::Reset(); });
  engine::TypeRegistry::Register<Project::Main>();
  engine::TypeRegistry::Register<Project::Screen::SplashScreen::View::SplashScreenView>();
}
