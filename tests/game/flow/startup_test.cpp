// The launch: the splash and its hand-over to "Main", the start-up sequence of Main in its order,
// and the application's pause reaching the ads manager.
#include <gtest/gtest.h>

#include "brim/core/sound/sound_manager.h"
#include "brim/core/ui/screen_loader.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "game/ads/ads_manager.h"
#include "game/flow/splash_screen_view.h"
#include "game/gui/fake_ads.h"
#include "game/gui/screen_handlers.h"
#include "game/gui/screens_world.h"
#include "game/gui/ui_main_menu.h"

namespace screens_testing {
namespace {

using Project::Screen::SplashScreen::View::SplashScreenView;

using Launch = ScreensWorld;

// A launch starts on the splash, so the test loads nothing itself and only moves the clock,
// checking the picture at its start, after the fades and on both sides of the scene change.
TEST_F(Launch, TheSplashHandsOverToMainAfterThreePointThreeSeconds) {
  ASSERT_EQ(engine().scenes().active().name(), "Splash") << "a launch starts on the splash";
  auto* splash = engine::FindObjectOfType<SplashScreenView>();
  ASSERT_NE(splash, nullptr);
  StepFrames(1);
  EXPECT_GT(splash->logoTransfrom->anchoredPosition().y, 150.0f) << "the logo starts high";
  EXPECT_LT(splash->logo->color.a, 0.1f);

  // 2.1 s: the drop (2.0 s) and both fades (0.2 s, 1.0 s) are over.
  StepSeconds(2.1);
  // The position gets a thousandth of slack, but the two colours below are compared exactly, so
  // each fade has to finish on its end value and not just close to it.
  EXPECT_NEAR(splash->logoTransfrom->anchoredPosition().y, 0.0f, 1e-3f);
  EXPECT_EQ(splash->logo->color, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(splash->veil->color, glm::vec4(0, 0, 0, 0));
  // The title fades with the logo.
  for (auto* g : splash->logo->sceneObject().GetComponentsInChildren<engine::Graphic>()) {
    // The logo's own graphic is left out because its alpha was checked exactly above; the graphics
    // below it need only be clearly on their way in.
    if (g != splash->logo.get()) {
      EXPECT_GT(g->color.a, 0.3f) << g->name();
    }
  }

  // Still the splash just before 3.3 s, "Main" right after.
  while (engine::Time::time() + engine::Time::deltaTime() < 3.3 - 1e-6) StepFrames(1);
  // The loop stops once one more frame would reach 3.3 s, and the 1e-6 absorbs rounding in the
  // summed time. The next frame crosses the mark and the second leaves room for the scene change.
  EXPECT_EQ(engine().scenes().active().name(), "Splash");
  StepFrames(2);
  EXPECT_EQ(engine().scenes().active().name(), "Main");
  EXPECT_EQ(engine::FindObjectOfType<SplashScreenView>(), nullptr) << "the splash went with its scene";
  StepFrames(1);
  EXPECT_NE(Panel<UIMainMenu>(GUIName::GUI_UIMainMenuHandler), nullptr);
}

// The values set before the load differ from those start-up must leave behind, so a skipped step
// shows up as a stale value: an aspect limit of 2 instead of 3, or stage 1 instead of 7.
TEST_F(Launch, StartUpRunsItsStepsInOrder) {
  StoreRecord(7, 120);
  Brim::Core::UI::ScreenLoader::maxAspectRatio = 2.0f;
  engine::Preferences::SetInt("setting-sound-effect", 0);
  // Read before real mode: the throwaway test record, fresh whatever is stored.
  EXPECT_EQ(PlayerDataManagerReference::GetInstance().GetSaveKey(), "TestSaveData");
  EXPECT_EQ(Record().currentStage, 1);
  EXPECT_FALSE(AdsManager::HasInstance());

  // With the flag already set the menu creates no stage, so nothing but start-up and the menu
  // touches the record.
  GameStatus::stageSceneLoaded = true;
  LoadMain();
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
  EXPECT_TRUE(AdsManager::HasInstance());
  EXPECT_EQ(PlayerDataManagerReference::GetInstance().GetSaveKey(), "PlayerData");
  EXPECT_EQ(Record().currentStage, 7);
  EXPECT_EQ(Record().numberOfCoins, 120);
  // Only the sound switch was stored, as 0. Music has no stored value and so stays at full volume.
  EXPECT_EQ(Brim::Core::Sound::SoundManager::GlobalSoundsVolume(), 0.0f) << "stored switches applied";
  EXPECT_EQ(Brim::Core::Sound::SoundManager::GlobalMusicVolume(), 1.0f);
  EXPECT_EQ(Brim::Core::UI::ScreenLoader::maxAspectRatio, 3.0f);
  // The menu, made last, reads the persistent record.
  auto* menu = Panel<UIMainMenu>(GUIName::GUI_UIMainMenuHandler);
  ASSERT_NE(menu, nullptr);
  // A menu made before the switch to the stored record would still read "Stage 1" here.
  EXPECT_EQ(menu->stageText->text, "Stage 7");
  EXPECT_EQ(menu->coinText->text, "120");
  EXPECT_NE(Status(GUIName::GUI_UIMainMenuHandler), Kestrel::GUI::GUIStatus::Invalid);
}

TEST_F(Launch, MainListsTheFourScreensInIndexOrderAndKeepsTheLoseScreenOut) {
  GameStatus::stageSceneLoaded = true;
  LoadMain();
  ASSERT_EQ(gui().listHandler.size(), 4u);
  EXPECT_NE(gui().GetHandler<UIMainMenuHandler>(GUIName::GUI_UIMainMenuHandler), nullptr);
  EXPECT_NE(gui().GetHandler<UIMainGameHandler>(GUIName::GUI_UIMainGameHandler), nullptr);
  EXPECT_NE(gui().GetHandler<UISettingHandler>(GUIName::GUI_UISettingHandler), nullptr);
  EXPECT_NE(gui().GetHandler<UIResultWinHandler>(GUIName::GUI_UIResultWinHandler), nullptr);
  auto* lose = engine::FindObjectOfType<UIResultLoseHandler>();
  ASSERT_NE(lose, nullptr) << "in the scene, outside the list";
  // Four entries end at index 3, so 4 is the first index past the list. Asking for it must be
  // harmless and must not bring up the lose screen.
  gui().ShowGUI(4, {});
  EXPECT_EQ(lose->status, Kestrel::GUI::GUIStatus::Invalid);
  EXPECT_NE(engine::Find("GUIRoot"), nullptr);
  EXPECT_EQ(GUIManager::instance(), &gui());
}

TEST_F(Launch, PauseAndResumeReachTheAdsManager) {
  // The fake goes in before Main loads, so that start-up already finds it behind the ads manager.
  FakeAds& ads = FakeAds::Install();
  GameStatus::stageSceneLoaded = true;
  LoadMain();
  engine().SetApplicationPaused(true);
  StepFrames(1);
  engine().SetApplicationPaused(false);
  StepFrames(1);
  // Comparing the whole list checks order and count together: a pause reported twice would give
  // {true, true, false} and fail.
  EXPECT_EQ(ads.pauses, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace screens_testing
