// The service journal: one JSON object per line in the data folder, rotation at 1 MB keeping one
// previous file, and a failed write that never stops the game.
#include "sdk/service_journal.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "journal_folder.h"

namespace {

namespace fs = std::filesystem;
using sdk::ServiceJournal;

using sdk_testing::ReadLines;

// Records events through the static journal and checks the real files: what a line holds, when a
// file rolls over and what happens when writing fails. The fixture sets no data folder, so a test
// that wants files calls SetDataFolder before its first Record. Files are parsed back line by
// line, so a broken line throws and fails the test.
class ServiceJournalTest : public sdk_testing::JournalFolderTest {
 protected:
  ServiceJournalTest() : JournalFolderTest("skywheel-journal-") {}
};

TEST_F(ServiceJournalTest, WithoutADataFolderOnlyTheLogHearsOfIt) {
  ServiceJournal::Record("analytics", "analytics.jsonl", "game_started", {{"level", std::string("3")}});
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "[analytics] game_started {\"level\":\"3\"}"));
  // SetUp removes the folder and doesn't create it again, so finding it here would mean that
  // Record had made it.
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ServiceJournalTest, AppendsOneObjectPerLineWithItsValues) {
  ServiceJournal::SetDataFolder(folder);
  // Three frames pass first, so the frame number checked below can't be mistaken for a zero
  // default.
  StepFrames(3);
  ServiceJournal::Record("analytics", "analytics.jsonl", "game_started", {{"level", std::string("12")}});
  ServiceJournal::Record("analytics", "analytics.jsonl", "game_finished",
                         {{"score", std::int64_t{100}}, {"levelComplete", true}, {"ratio", 0.5}});
  ServiceJournal::Record("ads", "ads.jsonl", "init");

  const auto lines = ReadLines(folder / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["service"], "analytics");
  EXPECT_EQ(lines[0]["event"], "game_started");
  EXPECT_EQ(lines[0]["values"]["level"], "12");
  EXPECT_EQ(lines[0]["frame"], 3);
  // Only the type is checked, because the value depends on when the test runs.
  EXPECT_TRUE(lines[0]["time"].is_string());
  EXPECT_EQ(lines[1]["values"]["score"], 100);
  EXPECT_EQ(lines[1]["values"]["levelComplete"], true);
  EXPECT_EQ(lines[1]["values"]["ratio"], 0.5);
  ASSERT_EQ(ReadLines(folder / "ads.jsonl").size(), 1u);
}

TEST_F(ServiceJournalTest, OddValuesStillGiveValidLines) {
  ServiceJournal::SetDataFolder(folder);
  // The byte \xff never occurs in UTF-8, a raw newline would split the record in two, and NaN has
  // no JSON form, so it has to become null.
  ServiceJournal::Record("publisher", "ads.jsonl", "mission_started",
                         {{"name", std::string("bad \xff utf8, \"quoted\"\n")}, {"nan", std::nan("")}});
  const auto lines = ReadLines(folder / "ads.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0]["values"]["nan"].is_null());
  EXPECT_NE(lines[0]["values"]["name"].get<std::string>().find("\"quoted\""), std::string::npos);
}

TEST_F(ServiceJournalTest, RotatesAtOneMegabyteKeepingOnePreviousFile) {
  ServiceJournal::SetDataFolder(folder);
  // Makes a line a little over 1000 bytes, so 2600 lines come to more than 2.6 MB, enough for two
  // rotations.
  const std::string filler(1000, 'x');
  const auto path = folder / "analytics.jsonl";
  auto previous = path;
  // Appends to the file name without a separator, giving analytics.jsonl.1; the / operator would
  // make a path below the file.
  previous += ".1";
  int written = 0;
  // Enough for the file to roll over twice.
  while (written < 2600) {
    ServiceJournal::Record("analytics", "analytics.jsonl", "game_started",
                           {{"level", std::to_string(written)}, {"pad", filler}});
    ++written;
    // Checked after every write, so the journal has to rotate before the line that would pass the
    // limit, not after it.
    ASSERT_LE(fs::file_size(path), ServiceJournal::kRotateBytes);
  }
  ASSERT_TRUE(fs::exists(previous));
  EXPECT_LE(fs::file_size(previous), ServiceJournal::kRotateBytes);
  // With lines of just over 1000 bytes, a file that rotated only when the next line didn't fit
  // ends less than 2000 bytes short of the limit.
  EXPECT_GT(fs::file_size(previous), ServiceJournal::kRotateBytes - 2000);
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2u) << "only one previous file is kept";
  // Nothing lost at the seams: the two files end with the newest lines, in order.
  const auto current = ReadLines(path);
  const auto older = ReadLines(previous);
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(current.back()["values"]["level"], std::to_string(written - 1));
  // Levels are running numbers, so the last one in the older file plus one must open the current
  // file; a line dropped or doubled at the rotation breaks this.
  EXPECT_EQ(std::stoi(older.back()["values"]["level"].get<std::string>()) + 1,
            std::stoi(current.front()["values"]["level"].get<std::string>()));
}

TEST_F(ServiceJournalTest, AFailedWriteIsReportedOnceAndTheGameGoesOn) {
  // A file where the folder should be: nothing can be written below it.
  fs::create_directories(folder);
  std::ofstream(folder / "blocker") << "not a folder";
  ServiceJournal::SetDataFolder(folder / "blocker");
  for (int i = 0; i < 3; ++i) ServiceJournal::Record("ads", "ads.jsonl", "load_interstitial");
  // Three writes fail but only the first one warns, so a full disk wouldn't flood the log.
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "journal not written"));
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Info), 3) << "the log still hears of every call";
  StepFrames(1);
}

}  // namespace
