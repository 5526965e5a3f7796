// The player's pause: what opens and closes it, what it offers, and that a paused run goes on
// exactly where it stopped.
#include "game/flow/game_pause.h"

#include <gtest/gtest.h>

#include <string>

#include "app/run_digest.h"
#include "engine/core/application.h"
#include "engine/input/input_system.h"
#include "engine/prefs/preferences.h"
#include "game/flow/player_view.h"
#include "game/gui/screens_world.h"
#include "game/gui/ui_main_game.h"
#include "game/gui/ui_pause.h"
#include "game/rider/wheel.h"

namespace screens_testing {
namespace {

using Kestrel::GUI::GUIStatus;

class Pause : public ScreensWorld {
 protected:
  void TearDown() override {
    engine::Application::Reset();
    ScreensWorld::TearDown();
  }
  static engine::InputSystem& input() { return engine::GetInputSystem(); }
  static GamePause& pause() { return *GamePause::Instance; }
  static Kestrel::GUI::GUIHandlerBase& pauseHandler() { return *pause().pauseHandler; }
  static UIPause* pausePanel() { return pauseHandler().GetGUI<UIPause>(); }
  static bool PauseShowing() { return pauseHandler().status == GUIStatus::Showed; }

  // The main menu, then a run started by a drag from the road and ridden for a second, the
  // finger lifted and the wheel still rolling: the in-game bar is up.
  void StartRiding() {
    LoadMain();
    RideOff();
  }
  void RideOff() {
    StepSeconds(0.5);
    input().script().Press({540, 600});
    input().script().MoveTo({560, 1100}, 60);
    input().script().Lift();
    StepFrames(62);
    StepSeconds(1.0);  // the bar's show transition ends; the wheel rolls on
    ASSERT_EQ(PlayerView::Instance->gameState, GameState::Started);
    ASSERT_TRUE(gui().IsShowed(GUIName::GUI_UIMainGameHandler));
  }
  static void ClickPauseButton() {
    auto* bar = Panel<UIMainGame>(GUIName::GUI_UIMainGameHandler);
    Tap(*bar->sceneObject().FindChild("PauseButton")->GetComponent<engine::RectTransform>());
  }
  static engine::RectTransform& PanelPart(const char* path) {
    return *pausePanel()->sceneObject().FindChild(path)->GetComponent<engine::RectTransform>();
  }
};

TEST_F(Pause, EscapeBackOrTheBarsButtonOpenItAndEitherKeyOrResumeClosesIt) {
  StartRiding();
  struct Way {
    const char* name;
    std::function<void()> open, close;
  };
  const Way ways[] = {
      {"escape", [] { input().ScriptKeyUp(engine::kKeyEscape); },
       [] { input().ScriptKeyUp(engine::kKeyEscape); }},
      {"back", [] { input().ScriptKeyUp(engine::kKeyBack); }, [] { input().ScriptKeyUp(engine::kKeyBack); }},
      {"button", [] { ClickPauseButton(); }, [] { Tap(PanelPart("Card/ResumeButton")); }},
      {"back_then_resume", [] { input().ScriptKeyUp(engine::kKeyBack); },
       [] { Tap(PanelPart("Card/ResumeButton")); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    way.open();
    StepFrames(1);
    EXPECT_TRUE(engine().playerPaused());
    EXPECT_TRUE(engine().applicationPaused());
    EXPECT_TRUE(PauseShowing());
    const double held = engine().time().time;
    StepFrames(30);
    EXPECT_EQ(engine().time().time, held) << "no game time passes under the pause";
    way.close();
    StepFrames(1);
    EXPECT_FALSE(engine().applicationPaused());
    EXPECT_EQ(pauseHandler().status, GUIStatus::Hidden);
    StepFrames(1);
    EXPECT_GT(engine().time().time, held);
  }
  // A key held down is not a release: nothing opens on the press.
  input().ScriptKeyDown(engine::kKeyEscape);
  StepFrames(1);
  EXPECT_FALSE(engine().playerPaused());
}

TEST_F(Pause, OnlyARunCanBePaused) {
  LoadMain();
  StepSeconds(0.5);
  input().ScriptKeyUp(engine::kKeyEscape);
  StepFrames(1);
  EXPECT_FALSE(engine().playerPaused()) << "the main menu is not a run";
  EXPECT_EQ(pauseHandler().status, GUIStatus::Invalid);

  RideOff();
  // The platform's pause alone (focus lost) holds the game but is not the player's: no screen.
  engine().SetApplicationPaused(true);
  StepFrames(1);
  EXPECT_FALSE(PauseShowing());
  // The player's pause under it outlives it.
  input().ScriptKeyUp(engine::kKeyEscape);
  StepFrames(1);
  engine().SetApplicationPaused(false);
  StepFrames(1);
  EXPECT_TRUE(engine().applicationPaused());
  EXPECT_TRUE(PauseShowing());
}

TEST_F(Pause, OffersTheSoundSwitchesAndQuitOnlyWhereAProgramMayEndItself) {
  for (const bool desktop : {true, false}) {
    SCOPED_TRACE(desktop ? "desktop" : "browser or phone");
    engine::Application::SetCanQuit(desktop);
    engine::Preferences::SetInt("setting-bgm", 0);
    engine::Preferences::SetInt("setting-sound-effect", 1);
    StartRiding();
    input().ScriptKeyUp(engine::kKeyEscape);
    StepFrames(1);
    ASSERT_TRUE(PauseShowing());
    UIPause& panel = *pausePanel();
    EXPECT_FALSE(panel.toggleMusic->IsOn()) << "the switches show what is stored";
    EXPECT_TRUE(panel.toggleSound->IsOn());
    Tap(*panel.toggleSound);
    EXPECT_EQ(engine::Preferences::GetInt("setting-sound-effect", 1), 0);
    Tap(*panel.toggleMusic);
    EXPECT_EQ(engine::Preferences::GetInt("setting-bgm", 0), 1);

    EXPECT_EQ(panel.quitButton->activeInHierarchy(), desktop);
    panel.OnClickQuitBtn();
    EXPECT_EQ(engine().quitRequested(), desktop);
    Restart();
  }
}

// The same ride twice, once with a long pause in the middle (a drag and a switch flipped on the
// pause screen on the way): the same physics steps and rider states, only later in real time.
TEST_F(Pause, APausedRunGoesOnExactlyAsOneWithoutThePause) {
  struct Ride {
    std::uint64_t digest = 0;
    long long steps = 0;
    double gameTime = 0;
    int frames = 0;
  };
  auto ride = [&](bool withPause) {
    auto& digest = engine().AddSystem<skywheel::RunDigest>();
    StartRiding();
    if (withPause) {
      input().ScriptKeyUp(engine::kKeyEscape);
      StepFrames(1);
      Wheel* wheel = Wheel::Instance.get();
      const glm::vec3 at = wheel->transform().position();
      const long long steps = digest.steps();
      input().script().Drag({300, 300}, {800, 1500}, 20);
      StepFrames(40);
      Tap(*pausePanel()->toggleMusic);
      StepFrames(60);
      EXPECT_EQ(wheel->transform().position(), at) << "the wheel stands still under the pause";
      EXPECT_EQ(digest.steps(), steps) << "no physics step under the pause";
      input().ScriptKeyUp(engine::kKeyEscape);
    }
    StepFrames(1);  // the frame that carried the key in the paused ride
    input().script().Press({540, 600});
    input().script().MoveTo({500, 1200}, 90);
    input().script().Lift();
    StepFrames(150);
    Ride r;
    r.steps = digest.steps();
    r.digest = digest.Finish(engine::Preferences::GetString("PlayerData"));
    r.gameTime = engine().time().time;
    r.frames = engine().time().frameCount;
    return r;
  };
  const Ride plain = ride(false);
  Restart();
  const Ride paused = ride(true);
  EXPECT_EQ(paused.digest, plain.digest);
  EXPECT_EQ(paused.steps, plain.steps);
  EXPECT_EQ(paused.gameTime, plain.gameTime);
  EXPECT_EQ(paused.frames, plain.frames + 101);
}

}  // namespace
}  // namespace screens_testing
