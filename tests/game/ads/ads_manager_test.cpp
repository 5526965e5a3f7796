// The ads manager over a scripted ad service: which event runs which one-shot callback, audio
// paused and resumed through the sound service, and the editor path where every ad completes at
// once.
#include "game/ads/ads_manager.h"

#include <string>
#include <vector>

#include "brim/core/sound/sound_manager.h"
#include "engine/core/log.h"
#include "sdk/ad_mediation.h"
#include "support/test_world.h"

namespace {

using Brim::Core::Sound::SoundManager;
using sdk::AdEvents;
using Trace = std::vector<std::string>;

// An ad service whose events the test raises itself; it remembers what it was asked.
class ScriptedAds : public sdk::AdMediation {
 public:
  // What the agent was asked, and the answers it should give. It is kept outside the agent because
  // the maker hands the agent away in a unique_ptr, while the test still has to read the counts
  // and change the answers.
  struct Calls {
    sdk::AdMediationInit init;
    int inits = 0, validates = 0, loads = 0, interstitialShows = 0, rewardedShows = 0;
    std::vector<bool> pauses;
    bool interstitialReady = true;
    bool rewardedAvailable = true;
  };
  // Holds a reference, so the Calls object must outlive the agent.
  explicit ScriptedAds(Calls& calls) : calls_(calls) {}
  void Init(const sdk::AdMediationInit& init) override {
    calls_.init = init;
    ++calls_.inits;
  }
  void ValidateIntegration() override { ++calls_.validates; }
  void LoadInterstitial() override { ++calls_.loads; }
  bool IsInterstitialReady() const override { return calls_.interstitialReady; }
  // Showing an ad counts the request and raises nothing. The test raises the events itself, which
  // lets it pick their order, repeat them or leave them out.
  void ShowInterstitial() override { ++calls_.interstitialShows; }
  bool IsRewardedVideoAvailable() const override { return calls_.rewardedAvailable; }
  void ShowRewardedVideo() override { ++calls_.rewardedShows; }
  void OnApplicationPause(bool isPaused) override { calls_.pauses.push_back(isPaused); }

 private:
  Calls& calls_;
};

// Without a call to OnDevice the tests run the editor path, where requests complete with no ad
// service.
class AdsManagerTest : public testing_support::TestWorld {
 protected:
  // Goes before the manager is first reached, because starting the manager is what starts the
  // service on the chosen platform.
  void OnDevice() {
    sdk::AdMediation::SetPlatform(sdk::AdPlatform::IOS);
    // Every agent made here writes to the fixture's one record, so the counts belong to the test
    // and not to an agent.
    sdk::AdMediation::SetAgentMaker([this] { return std::make_unique<ScriptedAds>(calls); });
  }
  // Something playing, to see the sound service pause and resume it.
  std::int32_t PlayMusic() {
    const std::int32_t id = SoundManager::PlayLocalMusic("TitleScreen1", false);
    StepFrames(2);
    return id;
  }
  // The id must come from PlayMusic, since the audio found for it is used without a null check.
  static bool MusicPaused(std::int32_t id) { return SoundManager::GetMusicAudio(id)->Paused(); }
  // The text is captured by value because the manager keeps the callback after this call has
  // returned.
  AdsManager::Action Note(std::string what) {
    return [this, what] { trace.push_back(what); };
  }
  // Turns the short names used in the case tables into service events. The events are static, so
  // they reach whichever manager is subscribed. The failure texts matter, as some tests look for
  // them in the log. A name not listed raises nothing.
  static void Raise(const std::string& event) {
    if (event == "rewarded") AdEvents::rewardedVideoOnAdRewarded.Raise("DefaultRewardedVideo");
    if (event == "closed") AdEvents::rewardedVideoOnAdClosed.Raise();
    if (event == "failed") AdEvents::rewardedVideoOnAdShowFailed.Raise("No fill");
    if (event == "i.shown") AdEvents::interstitialOnAdShowSucceeded.Raise();
    if (event == "i.closed") AdEvents::interstitialOnAdClosed.Raise();
    if (event == "i.failed") AdEvents::interstitialOnAdShowFailed.Raise("Renderer lost");
    if (event == "i.loadFailed") AdEvents::interstitialOnAdLoadFailed.Raise("No fill");
  }

  ScriptedAds::Calls calls;
  // Holds event names and callback names in one list, so a comparison checks their order as well
  // as their number.
  Trace trace;
};

TEST_F(AdsManagerTest, InitialisesTheServiceOnceOnADevice) {
  OnDevice();
  AdsManager::Initialize();
  // The second call must leave the counts below at one.
  AdsManager::Initialize();
  AdsManager& ads = AdsManager::Instance();
  EXPECT_EQ(&ads, &AdsManager::Instance());
  EXPECT_EQ(calls.inits, 1);
  EXPECT_EQ(calls.validates, 1);
  EXPECT_EQ(calls.loads, 1) << "the first interstitial is loaded at start-up";
  EXPECT_EQ(calls.init.adUnits,
            (std::vector<std::string>{"rewardedvideo", "interstitial", "offerwall", "banner"}));
  // The key is checked by its form, eight lower-case hex digits, and the captured log must not
  // contain it.
  const std::string& key = calls.init.appKey;
  ASSERT_EQ(key.size(), 8u) << "the iOS key";
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
  for (const auto& entry : engine::Log::Captured()) EXPECT_EQ(entry.message.find(key), std::string::npos);

  // On a device, preparing and loading both ask the service for an ad, which with the one at
  // start-up makes three loads.
  ads.PrepareInterstitialVideo();
  ads.LoadInterstitial();
  ads.OnApplicationPause(true);
  ads.OnApplicationPause(false);
  EXPECT_EQ(calls.loads, 3);
  EXPECT_EQ(calls.pauses, (std::vector<bool>{true, false}));
}

TEST_F(AdsManagerTest, AndroidStartsTheServiceWithAnEmptyKey) {
  OnDevice();
  // Replaces the platform OnDevice has just set, and has to come before Initialize, which hands
  // the key to the service.
  sdk::AdMediation::SetPlatform(sdk::AdPlatform::Android);
  AdsManager::Initialize();
  EXPECT_EQ(calls.inits, 1);
  EXPECT_EQ(calls.init.appKey, "");
}

TEST_F(AdsManagerTest, RewardedVideoEventOrders) {
  struct Case {
    const char* name;
    Trace events;
    Trace expected;  // events and callbacks, in the order they happened
  };
  // Completion needs both the reward and the close, in either order. In the last case the first
  // pair runs "complete" and uses it up, so the second pair runs nothing. The fail callback is
  // stored separately and is still there when "failed" arrives.
  const std::vector<Case> cases = {
      {"rewarded, then closed", {"rewarded", "closed"}, {"rewarded", "closed", "complete"}},
      {"closed, then rewarded", {"closed", "rewarded"}, {"closed", "rewarded", "complete"}},
      {"closed without a reward", {"closed"}, {"closed"}},
      {"show failed", {"failed"}, {"failed", "fail"}},
      {"events repeat",
       {"rewarded", "closed", "rewarded", "closed", "failed"},
       {"rewarded", "closed", "complete", "rewarded", "closed", "failed", "fail"}},
  };
  OnDevice();
  const std::int32_t music = PlayMusic();
  // The cases share one manager, so a request must start with a clean state. If the close from
  // "closed without a reward" were remembered, "events repeat" would complete at its first reward,
  // before its own close.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    engine::Log::ClearCapture();
    AdsManager::Instance().ShowRewardedVideo(Note("complete"), Note("fail"));
    EXPECT_TRUE(MusicPaused(music)) << "audio is paused while the video is up";
    EXPECT_TRUE(trace.empty()) << "nothing runs before the service answers";
    for (const auto& e : c.events) {
      // Noted before the event is raised, so a callback it triggers is listed after it.
      trace.push_back(e);
      Raise(e);
    }
    EXPECT_EQ(trace, c.expected);
    EXPECT_FALSE(MusicPaused(music)) << "closing or failing resumes the audio";
  }
  // One show per request, however many events followed.
  EXPECT_EQ(calls.rewardedShows, static_cast<int>(cases.size()));
}

TEST_F(AdsManagerTest, RewardedVideoLogsItsEvents) {
  OnDevice();
  auto& ads = AdsManager::Instance();
  // Null callbacks are accepted: the events are still logged and there is nothing to run.
  ads.ShowRewardedVideo(nullptr, nullptr);
  Raise("closed");
  Raise("rewarded");
  ads.ShowRewardedVideo(nullptr, nullptr);
  Raise("rewarded");
  Raise("closed");
  Raise("failed");
  Trace logged;
  for (const auto& entry : engine::Log::Captured()) {
    // A match at position 0 means the message starts with this text, which leaves out the rest of
    // the log.
    if (entry.message.rfind("On Rewarded", 0) == 0) logged.push_back(entry.message);
  }
  // The flag after "Closed" tells whether the reward had already come: False for the first
  // request, which closed first, and True for the second.
  EXPECT_EQ(logged,
            (Trace{"On Rewarded Ads Closed: False", "On Rewarded Ads completed", "On Rewarded Ads completed",
                   "On Rewarded Ads Closed: True", "On Rewarded Ads failed: No fill"}));
}

TEST_F(AdsManagerTest, InterstitialEventOrders) {
  struct Case {
    const char* name;
    bool ready;
    Trace events;
    Trace expected;
    const char* logged;
  };
  // When no ad is ready the callback runs inside the request, with no event needed. Otherwise the
  // first close or show failure runs it and uses it up, so the later close in "closed twice" and
  // "failed, then closed" adds nothing.
  const std::vector<Case> cases = {
      {"ready",
       true,
       {"i.shown", "i.closed"},
       {"i.shown", "i.closed", "continue"},
       "Interstitial ad was shown."},
      {"not ready", false, {}, {"continue"}, "Interstitial ad is not ready."},
      {"load failure is ignored",
       true,
       {"i.loadFailed", "i.shown", "i.closed"},
       {"i.loadFailed", "i.shown", "i.closed", "continue"},
       "Interstitial ad was shown."},
      // A ready ad that cannot be shown still lets the game go on, as a close would.
      {"show failed",
       true,
       {"i.failed"},
       {"i.failed", "continue"},
       "Interstitial ad failed to show: Renderer lost"},
      {"closed twice",
       true,
       {"i.shown", "i.closed", "i.closed"},
       {"i.shown", "i.closed", "continue", "i.closed"},
       "Interstitial ad was shown."},
      {"failed, then closed",
       true,
       {"i.failed", "i.closed"},
       {"i.failed", "continue", "i.closed"},
       "Interstitial ad failed to show"},
  };
  OnDevice();
  const std::int32_t music = PlayMusic();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    engine::Log::ClearCapture();
    calls.interstitialReady = c.ready;
    // The record is shared by all the cases, so the count is compared with its value before this
    // request.
    const int shows = calls.interstitialShows;
    AdsManager::Instance().ShowInterstitialVideo(Note("continue"));
    EXPECT_EQ(calls.interstitialShows, shows + (c.ready ? 1 : 0));
    for (const auto& e : c.events) {
      trace.push_back(e);
      Raise(e);
      // The pause is checked after the shown event, unlike the rewarded video, where the request
      // itself pauses the audio.
      if (e == "i.shown") {
        EXPECT_TRUE(MusicPaused(music)) << "an open interstitial pauses all audio";
      }
    }
    EXPECT_EQ(trace, c.expected);
    EXPECT_FALSE(MusicPaused(music));
    // Either level is accepted, so the table fixes the wording and not the severity.
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, c.logged) ||
                engine::Log::Contains(engine::LogLevel::Warning, c.logged))
        << c.logged;
  }
}

TEST_F(AdsManagerTest, TheInterstitialCallbackRunsAfterTheAudioResumed) {
  OnDevice();
  const std::int32_t music = PlayMusic();
  // Starts as true, so the test also fails if the callback does not run.
  bool pausedInCallback = true;
  AdsManager::Instance().ShowInterstitialVideo([&] { pausedInCallback = MusicPaused(music); });
  Raise("i.shown");
  Raise("i.closed");
  EXPECT_FALSE(pausedInCallback) << "the next road starts with the music back on";
}

// One callback set is stored for each kind of ad. The first close runs "second" and the next finds
// nothing. Of the rewarded requests, the second runs its completion and then its still unused
// failure. The third replaces the set, so "third fail" runs on the first failure and not on the
// repeat.
TEST_F(AdsManagerTest, ANewRequestOverwritesTheStoredCallbacks) {
  OnDevice();
  auto& ads = AdsManager::Instance();
  ads.ShowInterstitialVideo(Note("first"));
  ads.ShowInterstitialVideo(Note("second"));
  Raise("i.closed");
  Raise("i.closed");
  ads.ShowRewardedVideo(Note("first complete"), Note("first fail"));
  ads.ShowRewardedVideo(Note("second complete"), Note("second fail"));
  Raise("rewarded");
  Raise("closed");
  Raise("failed");
  ads.ShowRewardedVideo(Note("third complete"), Note("third fail"));
  Raise("failed");
  Raise("failed");
  EXPECT_EQ(trace, (Trace{"second", "second complete", "second fail", "third fail"}));
}

TEST_F(AdsManagerTest, ACallbackMayStartTheNextRequest) {
  OnDevice();
  auto& ads = AdsManager::Instance();
  // The callback has to be taken out of the manager before it runs. Clearing the store afterwards
  // would wipe the request made inside it, and "second" would be lost.
  ads.ShowInterstitialVideo([&] {
    trace.push_back("first");
    ads.ShowInterstitialVideo(Note("second"));
  });
  Raise("i.closed");
  EXPECT_EQ(trace, Trace{"first"}) << "the new request's callback waits for its own close";
  Raise("i.closed");
  EXPECT_EQ(trace, (Trace{"first", "second"}));
}

// The platform is left alone and no agent maker is set, so the readiness answers, the pause call
// and both requests have to work without a service.
TEST_F(AdsManagerTest, TheEditorPathCompletesAtOnceWithoutAService) {
  const std::int32_t music = PlayMusic();
  AdsManager::Initialize();
  auto& ads = AdsManager::Instance();
  EXPECT_FALSE(AdsManager::IsDevice());
  EXPECT_TRUE(ads.isInterstitialReady());
  EXPECT_TRUE(ads.isRewardedVideoAvailable());
  ads.PrepareInterstitialVideo();
  ads.OnApplicationPause(true);

  ads.ShowInterstitialVideo(Note("continue"));
  EXPECT_EQ(trace, Trace{"continue"});
  ads.ShowRewardedVideo(Note("complete"), Note("fail"));
  EXPECT_EQ(trace, (Trace{"continue", "complete"}));
  EXPECT_FALSE(MusicPaused(music)) << "with no video to close, the audio comes straight back";
  // Late events find no stored callback, since both requests have already used theirs.
  Raise("i.closed");
  Raise("closed");
  Raise("rewarded");
  EXPECT_EQ(trace.size(), 2u) << "callbacks run once";
  EXPECT_FALSE(sdk::AdMediation::HasAgent()) << "no ad service runs in the editor";
  EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Info, "Interstitial ad was shown."));
  // A few frames more, in case a callback had been put off instead of run at once.
  StepFrames(3);
  EXPECT_EQ(trace.size(), 2u);
}

TEST_F(AdsManagerTest, AnExplicitLoadAsksTheServiceInTheEditorToo) {
  // Sets a maker but not a device platform, so an agent can be made while the manager still
  // follows the editor path.
  sdk::AdMediation::SetAgentMaker([this] { return std::make_unique<ScriptedAds>(calls); });
  auto& ads = AdsManager::Instance();
  ads.PrepareInterstitialVideo();
  EXPECT_EQ(calls.loads, 0) << "preparing stays a device-only call";
  // This call goes through to the service, where PrepareInterstitialVideo stopped short, and it
  // does so without an Init.
  ads.LoadInterstitial();
  EXPECT_EQ(calls.loads, 1);
  EXPECT_EQ(calls.inits, 0) << "the service is asked to load, not started";
}

TEST_F(AdsManagerTest, InstanceInitialisesAndAFreshEngineStartsOver) {
  // Asking whether there is an instance must not create one, whereas Instance does.
  EXPECT_FALSE(AdsManager::HasInstance());
  AdsManager::Instance();
  EXPECT_TRUE(AdsManager::HasInstance());
  // Restarting the engine drops the manager, so the next Instance call builds a new one.
  Restart();
  EXPECT_FALSE(AdsManager::HasInstance());
  // The old manager no longer listens.
  AdsManager::Instance().ShowInterstitialVideo(Note("continue"));
  // One subscriber is the new manager. A subscription left by the old one would make it two, and a
  // single close would then be handled twice.
  EXPECT_EQ(AdEvents::interstitialOnAdClosed.subscriberCount(), 1u);
}

}  // namespace
