// The ads manager against the simulated ad network in a headless frame loop: the path a
// `--ads simulated` run takes, from start-up to the win screen's continuation.
#include <string>
#include <vector>

#include "brim/core/sound/sound_manager.h"
#include "engine/core/world.h"
#include "game/ads/ads_manager.h"
#include "sdk/house_ad_panel.h"
#include "sdk/simulated_ad_network.h"
#include "support/test_world.h"

namespace {

using Brim::Core::Sound::SoundManager;

// Runs the real ads manager on a network that needs 1 s to load an ad and 4 s to show it. Music
// plays throughout, so that its pausing and resuming can be observed.
class SimulatedAdsTest : public testing_support::TestWorld {
 protected:
  void Start(sdk::SimulatedAdSettings settings) {
    sdk::AdMediation::SetPlatform(sdk::AdPlatform::IOS);
    // The settings are captured by value because the maker is kept by AdMediation, while the
    // parameter is gone once Start returns. Platform and maker are both set before the manager
    // initializes.
    sdk::AdMediation::SetAgentMaker(
        [settings] { return std::make_unique<sdk::SimulatedAdNetwork>(settings); });
    AdsManager::Initialize();
    music = SoundManager::PlayLocalMusic("TitleScreen1", false);
    StepFrames(1);
  }
  static sdk::SimulatedAdSettings Settings() {
    sdk::SimulatedAdSettings s;
    s.loadDelaySeconds = 1.0;
    s.displaySeconds = 4.0;
    return s;
  }
  // Looks the audio up by the handle from Start, so it can be used only after Start has run.
  bool MusicPaused() const { return SoundManager::GetMusicAudio(music)->Paused(); }
  static sdk::HouseAdPanel* Panel() { return engine::FindObjectOfType<sdk::HouseAdPanel>(); }

  std::int32_t music = -1;
  int continued = 0;
};

TEST_F(SimulatedAdsTest, AWonStagePassesThroughTheHouseAd) {
  Start(Settings());
  auto& ads = AdsManager::Instance();
  // Only one frame has passed since the start, far less than the load delay of 1 s.
  EXPECT_FALSE(ads.isInterstitialReady()) << "the first ad is still loading";
  StepSeconds(1.0);
  ASSERT_TRUE(ads.isInterstitialReady());

  ads.ShowInterstitialVideo([&] {
    ++continued;
    // Checked inside the continuation: the music has to be back before the game goes on, not just
    // some time later.
    EXPECT_FALSE(MusicPaused());
  });
  EXPECT_EQ(continued, 0);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "Interstitial ad was shown."));
  StepFrames(1);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_TRUE(MusicPaused()) << "the game is silent under the ad";
  // The single frame plus 3.9 s falls just short of the display time of 4 s, and the 0.2 s after
  // it goes past.
  StepSeconds(3.9);
  EXPECT_EQ(continued, 0);
  StepSeconds(0.2);
  EXPECT_EQ(continued, 1) << "headless, the ad closes itself after its display time";
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_FALSE(MusicPaused());
  // Longer than a whole display, so a second call of the continuation would show up here.
  StepSeconds(5.0);
  EXPECT_EQ(continued, 1);

  // Shown ads are not replaced by themselves: the next stage view asks for one.
  EXPECT_FALSE(ads.isInterstitialReady());
  ads.ShowInterstitialVideo([&] { ++continued; });
  // No frame was stepped since the call: without a ready ad the continuation runs inside
  // ShowInterstitialVideo itself.
  EXPECT_EQ(continued, 2);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "Interstitial ad is not ready."));
  ads.PrepareInterstitialVideo();
  StepSeconds(1.0);
  EXPECT_TRUE(ads.isInterstitialReady());
}

TEST_F(SimulatedAdsTest, FailuresNeverHoldTheGameUp) {
  struct Case {
    const char* name;
    void (*tune)(sdk::SimulatedAdSettings&);
    int continuedAtOnce;
  };
  // The last number tells when the continuation runs. With no ad loaded it runs inside the call,
  // giving 1. An ad that loads but fails to show is only reported later, so the count is still 0
  // on return and becomes 1 in the next frame.
  const std::vector<Case> cases = {
      {"load fails", [](sdk::SimulatedAdSettings& s) { s.failLoad = true; }, 1},
      {"no fill", [](sdk::SimulatedAdSettings& s) { s.fillRate = 0.0; }, 1},
      {"show fails", [](sdk::SimulatedAdSettings& s) { s.failShow = true; }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a new world, because Start sets up the mediation and the manager again with
    // other settings.
    Restart();
    continued = 0;
    auto settings = Settings();
    c.tune(settings);
    Start(settings);
    StepSeconds(1.0);
    AdsManager::Instance().ShowInterstitialVideo([&] { ++continued; });
    EXPECT_EQ(continued, c.continuedAtOnce);
    StepFrames(1);
    EXPECT_EQ(continued, 1) << "the continuation runs once, within a frame";
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_FALSE(MusicPaused());
    StepSeconds(5.0);
    EXPECT_EQ(continued, 1);
  }
}

TEST_F(SimulatedAdsTest, ARewardedVideoPaysAfterItsFullRun) {
  Start(Settings());
  StepSeconds(1.0);
  auto& ads = AdsManager::Instance();
  ASSERT_TRUE(ads.isRewardedVideoAvailable());
  int paid = 0, failed = 0;
  ads.ShowRewardedVideo([&] { ++paid; }, [&] { ++failed; });
  // No frame is needed here: the audio is already paused when the call returns.
  EXPECT_TRUE(MusicPaused());
  // Just past the display time of 4 s, so the video has run to its end and the reward is due.
  StepSeconds(4.1);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_FALSE(MusicPaused());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "On Rewarded Ads Closed: True"));

  // Asked again at once: nothing loaded yet, so it fails and the audio comes back.
  ads.ShowRewardedVideo([&] { ++paid; }, [&] { ++failed; });
  // The failure is given one frame to arrive, and the paused audio has to be back by then as well.
  StepFrames(1);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(MusicPaused());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "On Rewarded Ads failed: No rewarded video"));
}

}  // namespace
