// The local publisher and analytics services: every call is journaled, and the publisher's
// answers come from the frame loop.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "journal_folder.h"
#include "sdk/analytics.h"
#include "sdk/local_publisher.h"
#include "sdk/publisher.h"
#include "sdk/service_journal.h"

namespace {

namespace fs = std::filesystem;

// Drives the analytics and publisher services and reads back the JSON lines they leave in the
// test's own folder. SetUp points the journal at that folder, so a call made in a test body can be
// checked through Journal straight afterwards. One analytics test swaps in its own service and
// expects the journal file to stay away. The publisher test also steps a frame, because callbacks
// wait for the frame loop while the requests are journaled at once.
class LocalServicesTest : public sdk_testing::JournalFolderTest {
 protected:
  LocalServicesTest() : JournalFolderTest("skywheel-services-") {}
  void SetUp() override {
    JournalFolderTest::SetUp();
    // Must follow the base SetUp, which assigns folder; before it the journal would be given an
    // empty path.
    sdk::ServiceJournal::SetDataFolder(folder);
  }
  // A file that doesn't exist gives an empty vector, since the stream just fails to open.
  std::vector<nlohmann::json> Journal(const char* name) { return sdk_testing::ReadLines(folder / name); }
};

TEST_F(LocalServicesTest, AnalyticsReportsLandInTheAnalyticsJournal) {
  sdk::Analytics::GameStarted("7");
  sdk::Analytics::GameFinished(100);
  // The score is given twice, 0 as the argument and 55 as a property; the line must hold 0, with
  // stage added beside it.
  sdk::Analytics::GameFinished(false, 0, {{"stage", std::int64_t{7}}, {"score", std::int64_t{55}}});
  const auto lines = Journal("analytics.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "game_started");
  EXPECT_EQ(lines[0]["values"]["level"], "7");
  EXPECT_EQ(lines[1]["event"], "game_finished");
  EXPECT_EQ(lines[1]["values"], (nlohmann::json{{"score", 100}}));
  EXPECT_EQ(lines[2]["values"], (nlohmann::json{{"levelComplete", false}, {"score", 0}, {"stage", 7}}))
      << "the call's own score wins over a property of the same name";
}

TEST_F(LocalServicesTest, AnInstalledAnalyticsServiceReceivesTheCalls) {
  struct Recorder : sdk::AnalyticsService {
    // Points at the test's own vector, so the calls can still be read after the recorder has been
    // moved into Analytics.
    std::vector<std::string>* calls;
    void GameStarted(const std::string& level) override { calls->push_back("started " + level); }
    void GameFinished(std::int32_t score) override { calls->push_back("finished " + std::to_string(score)); }
    void GameFinished(bool complete, std::int32_t score, const sdk::Dictionary& p) override {
      // std::to_string turns the bool into 0 or 1, so false, score 0 and no properties give
      // "finished 0 0 0".
      calls->push_back("finished " + std::to_string(complete) + " " + std::to_string(score) + " " +
                       std::to_string(p.size()));
    }
  };
  std::vector<std::string> calls;
  auto recorder = std::make_unique<Recorder>();
  recorder->calls = &calls;
  sdk::Analytics::Install(std::move(recorder));
  sdk::Analytics::GameStarted("1");
  sdk::Analytics::GameFinished(100);
  sdk::Analytics::GameFinished(false, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"started 1", "finished 100", "finished 0 0 0"}));
  EXPECT_FALSE(fs::exists(folder / "analytics.jsonl"));
}

TEST_F(LocalServicesTest, ThePublisherAnswersFromTheFrameLoop) {
  auto& publisher = sdk::Publisher::Service();
  std::vector<std::string> trace;
  publisher.Setup();
  publisher.ShowBanner();
  publisher.ShowInterstitial(sdk::PublisherLocation::USA, [&] { trace.push_back("continue"); });
  ASSERT_TRUE(publisher.IsRewardedReady());
  publisher.ShowRewarded("analyticsLocation",
                         [&](bool rewarded) { trace.push_back(rewarded ? "paid" : "unpaid"); });
  publisher.MissionStarted(4, {{"mode", std::string("test")}});
  publisher.MissionComplete({});
  // Both callbacks are still waiting here; the single frame below runs them in the order of the
  // calls.
  EXPECT_TRUE(trace.empty());
  StepFrames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"continue", "paid"}));
  auto* local = dynamic_cast<sdk::LocalPublisher*>(&publisher);
  ASSERT_NE(local, nullptr);
  EXPECT_TRUE(local->isSetUp());
  EXPECT_TRUE(local->bannerShown());

  std::vector<std::string> events;
  for (const auto& line : Journal("ads.jsonl")) {
    EXPECT_EQ(line["service"], "publisher");
    events.push_back(line["event"]);
  }
  // The two answers come last although their requests stand third and fifth: they are journaled
  // when the frame delivers them. Asking whether a rewarded ad is ready leaves a line too.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "setup", "banner_show", "interstitial_show", "rewarded_is_ready", "rewarded_show",
                        "mission_started", "mission_complete", "interstitial_continue", "rewarded_result"}));
  EXPECT_EQ(Journal("ads.jsonl")[2]["values"]["location"], "USA");
  EXPECT_EQ(Journal("ads.jsonl")[5]["values"]["missionId"], 4);
  // Mission parameters are stored under a "param." prefix, so mode becomes param.mode next to
  // missionId.
  EXPECT_EQ(Journal("ads.jsonl")[5]["values"]["param.mode"], "test");
}

}  // namespace
