// The publisher ad components: what each forwards to the publisher and the order of its event
// lists, both for code subscribers and for calls wired in content.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preferences.h"
#include "game/ads/ads_types.h"
#include "game/ads/vorn_banner_ads.h"
#include "game/ads/vorn_interstitial_ads.h"
#include "game/ads/vorn_mission.h"
#include "game/ads/vorn_reward_ads.h"
#include "game/ads/vorn_setup.h"
#include "sdk/publisher.h"
#include "sdk/service_queue.h"
#include "support/test_world.h"

namespace {

using Trace = std::vector<std::string>;

// Writes one line to the shared trace for each call that reaches the publisher, so a test can
// compare the whole sequence. Results go through sdk::ServiceQueue rather than straight back,
// which keeps a callback from running inside the Show call that asked for it.
class RecordingPublisher : public sdk::Publisher {
 public:
  // The trace is held by reference, so it has to outlive this object.
  explicit RecordingPublisher(Trace& trace) : trace_(trace) {}
  bool rewardedReady = true;
  bool rewardResult = true;

  void Setup() override { trace_.push_back("setup"); }
  void ShowBanner() override { trace_.push_back("banner show"); }
  void HideBanner() override { trace_.push_back("banner hide"); }
  // The location's text becomes part of the entry, so a wrapper that passed on the wrong location
  // would show up as a different line.
  void ShowInterstitial(sdk::PublisherLocation location, std::function<void()> onContinue) override {
    trace_.push_back(std::string("interstitial ") + sdk::ToString(location));
    // Posting is what lets a test look at the trace between the show and its end. Called directly,
    // "end" would already be there when Show returns.
    sdk::ServiceQueue::Post(std::move(onContinue));
  }
  // A query leaves no entry in the trace, so the expected lists do not depend on how often a
  // wrapper asks.
  bool IsRewardedReady() override { return rewardedReady; }
  void ShowRewarded(const std::string& locationName, std::function<void(bool)> onResult) override {
    trace_.push_back("rewarded " + locationName);
    // The result is copied at the time of the call. Changing rewardResult afterwards affects the
    // next ad, not the one already waiting in the queue.
    sdk::ServiceQueue::Post([onResult = std::move(onResult), result = rewardResult] { onResult(result); });
  }
  void MissionStarted(std::int32_t missionId, const sdk::Dictionary& p) override {
    // The last number is the count of entries in the dictionary: "mission started 6 0" means
    // mission 6 with no parameters. The other three reports take no id and record the count alone.
    trace_.push_back("mission started " + std::to_string(missionId) + " " + std::to_string(p.size()));
  }
  void MissionFailed(const sdk::Dictionary& p) override {
    trace_.push_back("mission failed " + std::to_string(p.size()));
  }
  void MissionComplete(const sdk::Dictionary& p) override {
    trace_.push_back("mission complete " + std::to_string(p.size()));
  }
  void MissionAbandoned(const sdk::Dictionary& p) override {
    trace_.push_back("mission abandoned " + std::to_string(p.size()));
  }

 private:
  Trace& trace_;
};

// A content-wired target of the event lists.
class Listener : public engine::Behaviour {
 public:
  // Content wiring calls methods by name, so both handlers have to be described here before
  // "OnEnd" and "OnReward" can be found on this type.
  static void Describe(engine::TypeBuilder& t) {
    t.Method("OnEnd", &Listener::OnEnd);
    t.Method("OnReward", &Listener::OnReward);
  }
  // Set this before any event can arrive, as both handlers dereference it unchecked.
  Trace* trace = nullptr;
  void OnEnd() { trace->push_back("wired end"); }
  void OnReward() { trace->push_back("wired reward"); }
};

// Installs a recording publisher for each test and keeps a plain pointer to it, so that a test can
// change its answers while the components reach it through sdk::Publisher.
class PublisherWrappersTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    auto recorder = std::make_unique<RecordingPublisher>(trace);
    // The pointer is taken before the move, because Install takes over ownership. It is valid only
    // while this recorder stays installed.
    publisher = recorder.get();
    sdk::Publisher::Install(std::move(recorder));
  }
  // A component whose fields are set before it wakes, as the content loader does.
  template <class T>
  T& Make(const std::function<void(T&)>& setUp = nullptr) {
    auto& object = engine::CreateObject("Ads");
    // The object is inactive while the component is added, which puts off its waking until setUp
    // has written the fields. On an active object the component would wake with its defaults, and
    // a banner meant to stay hidden would already have been shown.
    object.SetActive(false);
    auto& component = object.AddComponent<T>();
    if (setUp) setUp(component);
    // This is where the component wakes, so whatever it does on waking is in the trace by the time
    // Make returns.
    object.SetActive(true);
    return component;
  }
  Trace trace;
  RecordingPublisher* publisher = nullptr;
};

TEST_F(PublisherWrappersTest, TheyAreContentTypesWithTheirDefaults) {
  RegisterAdsTypes();
  for (const char* name :
       {"VornBannerAds", "VornInterstitialAds", "VornRewardAds", "VornMission", "VornSetup"}) {
    EXPECT_NE(engine::TypeRegistry::Find(name), nullptr) << name;
  }
  const auto* reward = engine::TypeRegistry::Find("VornRewardAds");
  ASSERT_NE(reward, nullptr);
  EXPECT_NE(reward->FindMethod("Show"), nullptr);
  // These components belong to no scene object and never wake. Only their field defaults are read.
  VornBannerAds banner;
  EXPECT_FALSE(banner.setupOnAwake);
  EXPECT_TRUE(banner.showOnAwake);
  VornInterstitialAds interstitial;
  EXPECT_TRUE(interstitial.showOnAwake);
  EXPECT_EQ(interstitial.locations, sdk::PublisherLocation::USA);
  VornRewardAds rewardAds;
  EXPECT_TRUE(rewardAds.showOnAwake);
  EXPECT_EQ(rewardAds.locationName, "analyticsLocation");
  VornMission mission;
  EXPECT_TRUE(mission.passOnAwake);
  EXPECT_EQ(mission.mode, VornMission::Mode::Started);
  EXPECT_EQ(mission.levelId, SaveID::Level);
}

TEST_F(PublisherWrappersTest, BannerAndSetupActWhenCreated) {
  Make<VornBannerAds>();
  EXPECT_EQ(trace, Trace{"banner show"});
  trace.clear();
  // The two flags work independently: with setup on and show off, waking records "setup" and
  // nothing else.
  auto& banner = Make<VornBannerAds>([](VornBannerAds& b) {
    b.setupOnAwake = true;
    b.showOnAwake = false;
  });
  EXPECT_EQ(trace, Trace{"setup"});
  banner.Show();
  banner.Hide();
  Make<VornSetup>();
  EXPECT_EQ(trace, (Trace{"setup", "banner show", "banner hide", "setup"}));
}

TEST_F(PublisherWrappersTest, AnInterstitialShowsOnItsFirstFrameAndEndsWhenThePublisherContinues) {
  auto& ads = Make<VornInterstitialAds>([this](VornInterstitialAds& a) {
    a.locations = sdk::PublisherLocation::EuropeanUnion;
    // Subscribed before the component wakes, so not even an end in the very first frame could be
    // missed.
    a.EndEvent.Subscribe([this] { trace.push_back("end"); });
  });
  EXPECT_TRUE(trace.empty()) << "it waits for its first frame";
  // One frame covers both halves: the component shows its ad, and the continuation posted to the
  // service queue runs before the frame is over.
  StepFrames(1);
  EXPECT_EQ(trace, (Trace{"interstitial EuropeanUnion", "end"}));

  trace.clear();
  ads.Show();
  EXPECT_EQ(trace, Trace{"interstitial EuropeanUnion"}) << "the end comes from the frame loop";
  StepFrames(1);
  EXPECT_EQ(trace, (Trace{"interstitial EuropeanUnion", "end"}));

  // Gone before the publisher continues: nothing runs.
  trace.clear();
  ads.Show();
  // At this point the continuation is already posted but has not run. The two frames that follow
  // give it every chance to, so the absence of "end" shows that the late call is dropped once the
  // component is gone.
  engine::DestroyImmediate(&ads.sceneObject());
  StepFrames(2);
  EXPECT_EQ(trace, Trace{"interstitial EuropeanUnion"});
}

TEST_F(PublisherWrappersTest, RewardedAdEventOrders) {
  struct Case {
    const char* name;
    bool ready;
    bool rewarded;
    Trace expected;
  };
  // The expected lists fix two orders: the end comes before the reward or the failure, and within
  // an event the code subscribers run before the wired targets. In the first row the reward flag
  // makes no difference, because no ad is shown.
  const std::vector<Case> cases = {
      {"not loaded", false, true, {"not loaded"}},
      {"rewarded", true, true, {"rewarded spot", "end", "wired end", "reward", "wired reward"}},
      {"not rewarded", true, false, {"rewarded spot", "end", "wired end", "failed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Objects from earlier rows stay in the world, so the trace is emptied to hold the entries of
    // this row alone.
    trace.clear();
    publisher->rewardedReady = c.ready;
    publisher->rewardResult = c.rewarded;
    auto& listenerObject = engine::CreateObject("Listener");
    auto& listener = listenerObject.AddComponent<Listener>();
    listener.trace = &trace;
    Make<VornRewardAds>([&](VornRewardAds& a) {
      a.locationName = "spot";
      a.EndEvent.Subscribe([this] { trace.push_back("end"); });
      a.RewardEvent.Subscribe([this] { trace.push_back("reward"); });
      a.FailedEvent.Subscribe([this] { trace.push_back("failed"); });
      a.NotLoadedEvent.Subscribe([this] { trace.push_back("not loaded"); });
      // Targets and method names are two lists matched by index: entry 0 here calls OnEnd on the
      // listener. Add to both lists together.
      a.EndEventTargets = {&listener};
      a.EndEventMethods = {"OnEnd"};
      a.RewardEventTargets = {&listener};
      a.RewardEventMethods = {"OnReward"};
    });
    // showOnAwake keeps its default of true, so this frame shows the ad and also delivers the
    // posted result.
    StepFrames(1);
    EXPECT_EQ(trace, c.expected);
  }
}

TEST_F(PublisherWrappersTest, AMissionReportsByItsMode) {
  Make<VornMission>();
  EXPECT_TRUE(trace.empty());
  StepFrames(1);
  // The first 0 is the level, which nothing has stored yet, and the second is the empty
  // dictionary.
  EXPECT_EQ(trace, Trace{"mission started 0 0"});
  EXPECT_TRUE(engine::Preferences::HasKey("Level")) << "an absent level is stored as 0 first";
  // A value different from the default proves that the id is read from the preferences: the next
  // started report has to say 6. The failed, complete and abandoned reports carry no id.
  engine::Preferences::SetInt("Level", 6);
  trace.clear();
  for (auto mode : {VornMission::Mode::Started, VornMission::Mode::Failed, VornMission::Mode::Complete,
                    VornMission::Mode::Abandoned}) {
    Make<VornMission>([mode](VornMission& m) {
      m.mode = mode;
      // With the automatic report off, the direct Pass call is the only source of entries. No
      // frame is stepped afterwards, so Pass has to report at once.
      m.passOnAwake = false;
    }).Pass();
  }
  EXPECT_EQ(trace,
            (Trace{"mission started 6 0", "mission failed 0", "mission complete 0", "mission abandoned 0"}));
}

}  // namespace
