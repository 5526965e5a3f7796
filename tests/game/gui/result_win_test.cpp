// The win screen: the reward and the stage saved at show, the continue button on a later frame and
// once per showing, the interstitial in between, the next road, and the tripling path.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/flow/player_view.h"
#include "game/gui/fake_ads.h"
#include "game/gui/screens_world.h"
#include "game/gui/ui_main_game.h"
#include "game/gui/ui_result_win.h"

namespace screens_testing {
namespace {

using Kestrel::GUI::GUIStatus;

// Counts over the whole captured log, so the result is a running total: a second road in the same
// test brings it to 2.
int NextRoadCount() {
  int n = 0;
  for (const auto& e : engine::Log::Captured()) n += e.message == "--go to next road" ? 1 : 0;
  return n;
}

class WinScreen : public ScreensWorld {
 protected:
  // A won stage 4 with 250 coins, the run under way and the in-game display up.
  void WinStageFour() {
    // The record goes into the store before the scene loads, so that start-up reads stage 4 and
    // 250 coins from it.
    StoreRecord(4, 250);
    LoadMain();
    gui().ShowGUI(GUIName::GUI_UIMainGameHandler);
    StepFrames(1);
    // The 100 is the reward. Showing the screen alone moves the record on: stage 4 to 5, coins 250
    // + 100 = 350. No frame is stepped afterwards, so tests begin in the show frame.
    gui().ShowGUI(GUIName::GUI_UIResultWinHandler, {100});
    win_ = Panel<UIResultWin>(GUIName::GUI_UIResultWinHandler);
    ASSERT_NE(win_, nullptr);
  }
  // Null until WinStageFour has run, so a test that reads it calls that first.
  UIResultWin* win_ = nullptr;
};

TEST_F(WinScreen, ShowingSavesTheNextStageAndTheRewardAtOnce) {
  WinStageFour();
  // Record is the copy in memory and StoredRecord parses the preferences afresh; checking both
  // proves the change was written out as well as made.
  EXPECT_EQ(Record().currentStage, 5);
  EXPECT_EQ(Record().numberOfCoins, 350);
  EXPECT_EQ(StoredRecord().currentStage, 5);
  EXPECT_EQ(StoredRecord().numberOfCoins, 350);
  EXPECT_EQ(win_->coin, 100);
  EXPECT_TRUE(win_->isWin);
  EXPECT_EQ(win_->tripleCoinText->text, "300");
  // The count scrolls up from 0 and ends on the bare number SetCoin wrote.
  EXPECT_EQ(win_->coinText->text, "0");
  // Lands inside the scroll: the strict bounds below fail if the count has not begun or has
  // already reached 100.
  StepSeconds(0.6);
  const int midway = std::stoi(win_->coinText->text);
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 100);
  StepSeconds(1);
  EXPECT_EQ(win_->coinText->text, "100");

  // Leaving the game on the win screen keeps them.
  Restart();
  // The record now comes from the store, and loading it must not add the reward again. The stage
  // plays no part in that.
  LoadMainWithoutStage();
  EXPECT_EQ(Record().currentStage, 5);
  EXPECT_EQ(Record().numberOfCoins, 350);
}

TEST_F(WinScreen, TheContinueButtonComesOnALaterFrameAndTheTriplingOneNever) {
  WinStageFour();
  EXPECT_FALSE(win_->getCoinButton->sceneObject().activeSelf()) << "not in the show frame";
  StepFrames(1);
  EXPECT_TRUE(win_->getCoinButton->sceneObject().activeSelf());
  StepSeconds(2);
  EXPECT_FALSE(win_->rewardButton->sceneObject().activeSelf());
  EXPECT_FALSE(win_->winText->sceneObject().activeSelf());
  EXPECT_FALSE(win_->loseText->sceneObject().activeSelf());
}

TEST_F(WinScreen, ContinueStartsTheNextRoadOnceAndAddsNothing) {
  WinStageFour();
  StepSeconds(0.5);
  Tap(*win_->getCoinButton);  // no interstitial off device: at once
  Tap(*win_->getCoinButton);  // a double tap must not skip a road
  // Calling the handler directly bypasses the widget, so the handler itself has to ignore a
  // repeat, whatever state the button is in.
  win_->OnClickGetCoinBtn();
  EXPECT_EQ(NextRoadCount(), 1);
  EXPECT_EQ(Status(GUIName::GUI_UIResultWinHandler), GUIStatus::Hiding);
  EXPECT_EQ(PlayerView::Instance->gameState, GameState::Prepare);
  auto* game = Panel<UIMainGame>(GUIName::GUI_UIMainGameHandler);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->levelNum->text, "Level 05");
  EXPECT_EQ(Record().numberOfCoins, 350);
  StepSeconds(1.5);
  EXPECT_EQ(Status(GUIName::GUI_UIResultWinHandler), GUIStatus::Hidden);
  EXPECT_EQ(StoredRecord().currentStage, 5);
  EXPECT_EQ(StoredRecord().numberOfCoins, 350);

  // The next win shows the screen again: one more stage, one more reward, a fresh button.
  gui().ShowGUI(GUIName::GUI_UIResultWinHandler, {100});
  // Counts on from the first win: stage 5 to 6, coins 350 + 100 = 450.
  EXPECT_EQ(Record().currentStage, 6);
  EXPECT_EQ(Record().numberOfCoins, 450);
  // The button is inactive in the show frame, so time must pass before it can be tapped.
  StepSeconds(0.5);
  Tap(*win_->getCoinButton);
  EXPECT_EQ(NextRoadCount(), 2);
}

struct AdCase {
  const char* name;
  bool ready;
};

class ContinueThroughAnAd : public WinScreen, public ::testing::WithParamInterface<AdCase> {};

TEST_P(ContinueThroughAnAd, TheNextRoadWaitsForAReadyInterstitialToClose) {
  // Installed before WinStageFour loads the scene, so start-up already runs against the fake
  // agent.
  FakeAds& ads = FakeAds::Install();
  ads.interstitialReady = GetParam().ready;
  WinStageFour();
  StepSeconds(0.5);
  Tap(*win_->getCoinButton);
  if (!GetParam().ready) {
    EXPECT_EQ(ads.interstitialsShown, 0);
    EXPECT_EQ(NextRoadCount(), 1);
    EXPECT_EQ(Status(GUIName::GUI_UIResultWinHandler), GUIStatus::Hiding);
    return;
  }
  EXPECT_EQ(ads.interstitialsShown, 1);
  // A full second with the ad up shows that the wait ends on the close event and not on a timer.
  StepSeconds(1);
  EXPECT_EQ(NextRoadCount(), 0);
  EXPECT_EQ(Status(GUIName::GUI_UIResultWinHandler), GUIStatus::Showed);
  EXPECT_FALSE(win_->getCoinButton->IsInteractable()) << "greyed out while the ad is up";
  Tap(*win_->getCoinButton);
  EXPECT_EQ(ads.interstitialsShown, 1);
  FakeAds::CloseInterstitial();
  // No frame is stepped after the close, so the road must change within the event itself.
  EXPECT_EQ(NextRoadCount(), 1);
  EXPECT_EQ(Status(GUIName::GUI_UIResultWinHandler), GUIStatus::Hiding);
}

INSTANTIATE_TEST_SUITE_P(Ads, ContinueThroughAnAd,
                         ::testing::Values(AdCase{"none_ready", false}, AdCase{"ready", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinScreen, TheTriplingPathGainsThreeTimesTheRewardPlusTwo) {
  WinStageFour();
  StepFrames(1);
  // Called directly because the tripling button stays inactive and a tap could not reach it.
  win_->OnClickRewardedBtn();
  // The show already paid 100, so this click raises 350 by only 202, to 552.
  EXPECT_EQ(Record().numberOfCoins, 250 + 300 + 2);
  EXPECT_EQ(StoredRecord().numberOfCoins, 552) << "saved with the total";
  EXPECT_EQ(StoredRecord().currentStage, 5);
  EXPECT_FALSE(win_->getCoinButton->sceneObject().activeSelf());
  EXPECT_EQ(NextRoadCount(), 1);
}

TEST_F(WinScreen, ARecordAtTheTopStaysThereRatherThanWrapping) {
  struct Case {
    int stage, coins;
    bool triple;
    int savedStage, savedCoins;
  };
  constexpr int kMax = 2147483647;
  // The first case would reach 2147483700, 53 above the top, so it stops at kMax. The second holds
  // the stage but still pays 100 coins. The third is full from the show, and tripling must leave
  // it there.
  const Case cases[] = {
      {5, 2147483600, false, 6, kMax},
      {kMax, 0, false, kMax, 100},
      {kMax, kMax - 50, true, kMax, kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage) + " / " + std::to_string(c.coins));
    // Each case relaunches before seeding, so that LoadMain reads this record and not the one the
    // previous case left in memory.
    Restart();
    StoreRecord(c.stage, c.coins);
    LoadMain();
    gui().ShowGUI(GUIName::GUI_UIResultWinHandler, {100});
    auto* win = Panel<UIResultWin>(GUIName::GUI_UIResultWinHandler);
    ASSERT_NE(win, nullptr);
    StepFrames(1);
    if (c.triple) win->OnClickRewardedBtn();
    EXPECT_EQ(StoredRecord().currentStage, c.savedStage);
    EXPECT_EQ(StoredRecord().numberOfCoins, c.savedCoins);
  }
}

}  // namespace
}  // namespace screens_testing
