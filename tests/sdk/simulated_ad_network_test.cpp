// The simulated ad network on its own: loads after a delay with a fill rate, shows the house ad,
// and reports every outcome as an ad event from the frame loop, never inside the call.
#include "sdk/simulated_ad_network.h"

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "sdk/house_ad_panel.h"
#include "support/test_world.h"

namespace {

using sdk::AdEvents;
using sdk::HouseAdPanel;
using sdk::SimulatedAdNetwork;
using sdk::SimulatedAdSettings;

// Takes the simulated network through loading, showing and closing, and checks which ad events
// come out and in what order. SetUp subscribes recorders that append to trace, Make builds and
// initialises the network, and the tests step time so that delayed loads and closes can happen.
// Outcomes arrive on a later frame, so a check right after a call sees the trace as it was. The
// house ad panel is looked up in the scene to tell whether an ad is on screen.
class SimulatedAdNetworkTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    auto record = [this](std::string name) { return [this, name] { trace.push_back(name); }; };
    auto recordWith = [this](std::string name) {
      // The name is captured by copy, because the handler is called long after this function has
      // returned.
      return [this, name](const std::string& detail) { trace.push_back(name + ": " + detail); };
    };
    subscriptions.Add(AdEvents::interstitialOnAdLoadFailed.Subscribe(recordWith("load failed")));
    subscriptions.Add(AdEvents::interstitialOnAdShowSucceeded.Subscribe(record("shown")));
    subscriptions.Add(AdEvents::interstitialOnAdShowFailed.Subscribe(recordWith("show failed")));
    subscriptions.Add(AdEvents::interstitialOnAdClosed.Subscribe(record("closed")));
    subscriptions.Add(AdEvents::rewardedVideoOnAdRewarded.Subscribe(recordWith("rewarded")));
    subscriptions.Add(AdEvents::rewardedVideoOnAdClosed.Subscribe(record("rewarded closed")));
    subscriptions.Add(AdEvents::rewardedVideoOnAdShowFailed.Subscribe(recordWith("rewarded failed")));
  }
  void TearDown() override {
    // The handlers write to trace through this, so they go first, and the network goes while the
    // engine is still there.
    subscriptions.Dispose();
    network.reset();
    TestWorld::TearDown();
  }
  // Replaces and destroys the network of an earlier call, so a reference from that call must not
  // be used again.
  SimulatedAdNetwork& Make(SimulatedAdSettings settings) {
    network = std::make_unique<SimulatedAdNetwork>(settings);
    network->Init({"0a1b2c3d", {"rewardedvideo", "interstitial", "offerwall", "banner"}});
    return *network;
  }
  // Fixes the two times that the step lengths in the tests are worked out from; other settings
  // keep their defaults.
  static SimulatedAdSettings Quick() {
    SimulatedAdSettings s;
    s.loadDelaySeconds = 0.5;
    s.displaySeconds = 3.0;
    return s;
  }
  // Searches the scene on each call, since a closed ad's panel is gone and a kept pointer would
  // dangle.
  HouseAdPanel* Panel() { return engine::FindObjectOfType<HouseAdPanel>(); }

  std::vector<std::string> trace;
  engine::CompositeDisposable subscriptions;
  std::unique_ptr<SimulatedAdNetwork> network;
};

using Trace = std::vector<std::string>;

TEST_F(SimulatedAdNetworkTest, AnInterstitialLoadsShowsAndClosesItselfHeadless) {
  auto& ads = Make(Quick());
  ads.LoadInterstitial();
  EXPECT_FALSE(ads.IsInterstitialReady());
  StepSeconds(0.5);
  ASSERT_TRUE(ads.IsInterstitialReady());

  ads.ShowInterstitial();
  EXPECT_TRUE(trace.empty()) << "nothing is reported inside the call";
  // The loaded ad is used up inside the call, although its event waits for the next frame.
  EXPECT_FALSE(ads.IsInterstitialReady()) << "an ad is shown once";
  StepFrames(1);
  EXPECT_EQ(trace, Trace{"shown"});
  HouseAdPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(ads.panel(), panel);
  EXPECT_FALSE(panel->closeButtonShown());
  StepSeconds(2.0);
  EXPECT_TRUE(Panel()->closeButtonShown()) << "the close button appears after 2 s";
  EXPECT_EQ(trace, Trace{"shown"});
  // With the 2.0 s above this makes 3.1 s since the ad was shown, just past the 3.0 s display
  // time, so it closes without a click.
  StepSeconds(1.1);
  EXPECT_EQ(trace, (Trace{"shown", "closed"}));
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(ads.panel(), nullptr);
}

TEST_F(SimulatedAdNetworkTest, APanelTakenDownWithoutACloseStillCloses) {
  auto& ads = Make(Quick());
  ads.LoadInterstitial();
  StepSeconds(0.5);
  ads.ShowInterstitial();
  StepFrames(1);
  ASSERT_NE(Panel(), nullptr);
  // Goes round the close button, so the network has to notice by itself that the panel has gone
  // and still send the close.
  engine::DestroyImmediate(&Panel()->sceneObject());
  StepFrames(1);
  EXPECT_EQ(trace, (Trace{"shown", "closed"})) << "no one is left waiting for the ad";
  ads.LoadInterstitial();
  StepSeconds(0.5);
  ads.ShowInterstitial();
  StepFrames(1);
  EXPECT_EQ(trace.back(), "shown") << "the network takes the next ad";
}

TEST_F(SimulatedAdNetworkTest, FailuresArriveAsEventsFromTheFrameLoop) {
  // One way to fail: the settings, whether a load is asked for before the show, and the full list
  // of events expected in order.
  struct Case {
    const char* name;
    SimulatedAdSettings settings;
    bool loadFirst;
    Trace expected;
  };
  SimulatedAdSettings noFill = Quick(), failLoad = Quick(), failShow = Quick();
  noFill.fillRate = 0.0;
  failLoad.failLoad = true;
  failShow.failShow = true;
  const std::vector<Case> cases = {
      {"no fill", noFill, true, {"load failed: No fill", "show failed: No interstitial is loaded"}},
      {"load fails",
       failLoad,
       true,
       {"load failed: Load failed (simulated)", "show failed: No interstitial is loaded"}},
      {"show fails", failShow, true, {"show failed: Show failed (simulated)"}},
      {"never loaded", Quick(), false, {"show failed: No interstitial is loaded"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    auto& ads = Make(c.settings);
    if (c.loadFirst) ads.LoadInterstitial();
    // 0.6 s is past the 0.5 s load delay, so a load failure is already in the trace and only the
    // outcome of the show is still to come.
    StepSeconds(0.6);
    ads.ShowInterstitial();
    // Taken after the show call: an outcome reported inside the call would be counted here, and
    // the growth check below would fail.
    const auto beforeFrame = trace.size();
    StepFrames(1);
    EXPECT_GT(trace.size(), beforeFrame) << "the outcome comes with the next frame";
    EXPECT_EQ(trace, c.expected);
    EXPECT_EQ(Panel(), nullptr);
  }
}

TEST_F(SimulatedAdNetworkTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  auto settings = Quick();
  settings.closesItself = false;  // a player in a window
  auto& ads = Make(settings);
  StepSeconds(0.5);
  ASSERT_TRUE(ads.IsRewardedVideoAvailable()) << "rewarded videos load by themselves after start";

  // Closed early: only the close.
  ads.ShowRewardedVideo();
  // 2.1 s is past the 2 s after which the close button appears but short of the 3 s display time,
  // so closing now pays nothing.
  StepSeconds(2.1);
  ASSERT_NE(Panel(), nullptr);
  ASSERT_TRUE(Panel()->closeButtonShown());
  Panel()->closeButton()->Click();
  StepFrames(1);
  EXPECT_EQ(trace, Trace{"rewarded closed"});

  // Watched to the end, then closed: the reward first.
  trace.clear();
  // The next load starts after the close and needs 0.5 s again.
  StepSeconds(0.6);
  ASSERT_TRUE(ads.IsRewardedVideoAvailable()) << "the next video loads after a close";
  ads.ShowRewardedVideo();
  // Passes the full 3 s display time, which earns the reward; the panel stays up because
  // closesItself is false.
  StepSeconds(3.1);
  ASSERT_NE(Panel(), nullptr) << "in a window the player closes the ad";
  Panel()->closeButton()->Click();
  StepFrames(1);
  EXPECT_EQ(trace, (Trace{"rewarded: DefaultRewardedVideo", "rewarded closed"}));
}

TEST_F(SimulatedAdNetworkTest, FillRateDrawsRepeatFromTheSeed) {
  // Writes 24 load attempts as a string, F for filled and - for not. A new network is made for
  // each run, so the draws start again from the seed.
  auto outcomes = [this](std::uint32_t seed) {
    auto settings = Quick();
    settings.fillRate = 0.5;
    settings.seed = seed;
    auto& ads = Make(settings);
    std::string result;
    for (int i = 0; i < 24; ++i) {
      ads.LoadInterstitial();
      StepSeconds(0.5);
      result += ads.IsInterstitialReady() ? 'F' : '-';
      if (ads.IsInterstitialReady()) {
        ads.ShowInterstitial();
        // Lets the shown ad run its 3 s and close, so that the next attempt starts with no ad
        // loaded or on screen.
        StepSeconds(3.1);
      }
    }
    return result;
  };
  const std::string first = outcomes(7);
  EXPECT_EQ(outcomes(7), first);
  // Both outcomes must occur, or a fill rate stuck at nothing or everything would pass the repeat
  // check as well.
  EXPECT_NE(first.find('F'), std::string::npos) << first;
  EXPECT_NE(first.find('-'), std::string::npos) << first;
}

TEST_F(SimulatedAdNetworkTest, TheApplicationKeyNeverReachesTheLog) {
  Make(Quick()).ValidateIntegration();
  // Goes through all captured messages, including those logged by Init inside Make.
  for (const auto& entry : engine::Log::Captured()) {
    EXPECT_EQ(entry.message.find("0a1b2c3d"), std::string::npos) << entry.message;
  }
  // The log may say that a key was given, but not which.
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "\"appKeyGiven\":true"));
}

}  // namespace
