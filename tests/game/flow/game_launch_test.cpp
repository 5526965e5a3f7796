// The game as a player launches it, headless: the splash, the main menu, a finger dragged up the
// screen, and the run under way on the in-game display.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "game/course/road_controller.h"
#include "game/course/road_level.h"
#include "game/flow/player_view.h"
#include "game/gui/screens_world.h"
#include "game/gui/ui_main_game.h"
#include "game/gui/ui_main_menu.h"
#include "game/rider/unicycle.h"

namespace screens_testing {
namespace {

using Kestrel::GUI::GUIStatus;

using GameLaunch = ScreensWorld;

TEST_F(GameLaunch, FromTheSplashToARunOnTheFirstRoad) {
  StoreRecord(2, 40);
  ASSERT_EQ(engine().scenes().active().name(), "Splash");
  StepSeconds(3.4);
  ASSERT_EQ(engine().scenes().active().name(), "Main");
  StepSeconds(1);

  // The menu is up over the stage, with the saved stage and coins.
  ASSERT_TRUE(gui().IsShowed(GUIName::GUI_UIMainMenuHandler));
  auto* menu = Panel<UIMainMenu>(GUIName::GUI_UIMainMenuHandler);
  EXPECT_EQ(menu->stageText->text, "Stage 2");
  EXPECT_EQ(menu->coinText->text, "40");
  ASSERT_NE(PlayerView::Instance.get(), nullptr);
  ASSERT_NE(Unicycle::Instance.get(), nullptr);
  EXPECT_EQ(PlayerView::Instance->gameState, GameState::Prepare);
  ASSERT_NE(RoadController::Instance.get(), nullptr);
  ASSERT_TRUE(RoadController::Instance->road1) << "the first road is laid";
  const float startZ = Unicycle::Instance->transform().position().z;

  // A still tap starts nothing.
  auto& touches = engine().GetSystem<engine::InputSystem>()->script();
  touches.Tap({540, 600}, 3);
  StepFrames(6);
  EXPECT_EQ(PlayerView::Instance->gameState, GameState::Prepare);
  EXPECT_TRUE(gui().IsShowed(GUIName::GUI_UIMainMenuHandler));

  // A finger drawn up the screen and kept moving: he rides.
  touches.Press({540, 500});
  touches.MoveTo({540, 700}, 20);
  for (int i = 0; i < 6; ++i) {
    touches.MoveTo({540, 650}, 10);
    touches.MoveTo({540, 750}, 10);
  }
  touches.Lift();
  StepFrames(30);
  EXPECT_EQ(PlayerView::Instance->gameState, GameState::Started);
  EXPECT_EQ(PlayerView::Instance->playerState, PlayerState::Run);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "game_started"));
  StepFrames(120);
  EXPECT_TRUE(gui().IsShowed(GUIName::GUI_UIMainGameHandler)) << "the in-game display is up";
  EXPECT_EQ(Status(GUIName::GUI_UIMainMenuHandler), GUIStatus::Hidden) << "the menu is gone";
  auto* game = Panel<UIMainGame>(GUIName::GUI_UIMainGameHandler);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->levelNum->text, "Level 02");
  EXPECT_GT(Unicycle::Instance->transform().position().z, startZ + 1.0f) << "the run moved him along the road";
  EXPECT_GT(game->PlayerProgress->transform().localPosition().x, -380.0f) << "the marker left the start";
}

}  // namespace
}  // namespace screens_testing
