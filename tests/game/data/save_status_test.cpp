/*
 * Runs the saving of the player record against a writable folder, a read-only one, one that breaks
 * during play and a store in memory, and checks what SaveStatus says of each. SetUp writes a prefs
 * file by hand, Launch installs a store in a new engine and tells SaveStatus whether a disk was
 * expected, and Win changes the record, saves it and ends the frame. The store writes at the end
 * of a frame, so the status is asked after one has run. The log and the text of the file then
 * confirm the answer.
 */
#include "game/data/save_status.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/prefs/prefs_system.h"
#include "game/data/player_data_manager.h"

namespace {

namespace fs = std::filesystem;

class SaveStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::ClearCapture();
    // A folder named after the test keeps tests that run at the same time out of each other's
    // files.
    dir_ = fs::temp_directory_path() /
           ("skywheel-save-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted run may have left, since TearDown would not have been reached.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    // The record is JSON text inside a JSON string, hence the escaped quotes. The stream is a
    // temporary and closes at the end of the statement, so the file is complete before a store
    // opens it.
    std::ofstream(dir_ / "data" / "prefs.json")
        << R"({"format":"skywheel-prefs","version":1,"entries":{"PlayerData":{"type":"string","value":)"
        << R"("{\"currentStage\":7,\"numberOfCoins\":120,\"noAds\":false}"}}})";
  }
  void TearDown() override {
    // The engine was handed the store, so it goes before the folder that the store works in.
    engine_.reset();
    fs::remove_all(dir_);
  }
  void Launch(std::unique_ptr<engine::PrefsStore> store, bool onDisk = true) {
    engine_.reset();  // one engine at a time, as launches are
    engine_ = std::make_unique<engine::Engine>();
    engine::PrefsSystem::Install(*engine_, std::move(store));
    SaveStatus::ExpectStoredOnDisk(onDisk);
  }
  std::unique_ptr<engine::PrefsStore> Folder(bool readOnly = false) {
    std::string error;
    auto store = engine::PrefsStore::OpenFolder(dir_ / "data", {readOnly}, error);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(store) << error;
    return store;
  }
  // A win: the record changes and is saved, and the frame ends (when the store writes).
  void Win() {
    auto& m = PlayerDataManagerReference::GetInstance();
    m.data.currentStage += 1;
    m.Save();
    engine_->Frame();
  }
  std::string FileText() {
    std::ifstream in(dir_ / "data" / "prefs.json");
    return {std::istreambuf_iterator<char>(in), {}};
  }
  int Notices() {
    int n = 0;
    for (const auto& e : engine::Log::Captured())
      n += e.message.find("progress cannot be saved") != std::string::npos;
    return n;
  }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(SaveStatusTest, AWritableFolderSaves) {
  Launch(Folder());
  PlayerDataManagerReference::StartRealMode();
  Win();
  EXPECT_TRUE(SaveStatus::CanSave());
  EXPECT_EQ(Notices(), 0);
  // Stage 7 plus one win. The C++ literal stands for currentStage\":8, with the backslash that the
  // nested JSON has in the file.
  EXPECT_NE(FileText().find("currentStage\\\":8"), std::string::npos) << FileText();
}

TEST_F(SaveStatusTest, AReadOnlyFolderPlaysOnSaysSoOnceAndKeepsWhatIsStored) {
  const std::string before = FileText();
  Launch(Folder(/*readOnly=*/true));
  PlayerDataManagerReference::StartRealMode();
  EXPECT_EQ(PlayerDataManagerReference::GetInstance().data.currentStage, 7);
  // Three wins take the stage from 7 to 10 in memory, and three failed saves still have to give
  // one notice.
  for (int i = 0; i < 3; ++i) Win();
  EXPECT_FALSE(SaveStatus::CanSave());
  EXPECT_NE(SaveStatus::Reason().find("read-only"), std::string::npos) << SaveStatus::Reason();
  EXPECT_EQ(PlayerDataManagerReference::GetInstance().data.currentStage, 10);  // the run goes on
  EXPECT_EQ(Notices(), 1);
  EXPECT_EQ(FileText(), before);
}

// A write that fails (no space, the folder gone) is noticed at the end of its frame; once writes
// succeed again, so does saving.
TEST_F(SaveStatusTest, FailingWritesAreNoticedAndRecovered) {
  Launch(Folder());
  PlayerDataManagerReference::StartRealMode();
  // A good frame first, so the failure is a change from a working state.
  engine_->Frame();
  ASSERT_TRUE(SaveStatus::CanSave());
  fs::rename(dir_ / "data", dir_ / "away");
  // A plain file takes the folder's name, so the folder cannot simply be created again by the next
  // write.
  std::ofstream(dir_ / "data") << "not a folder";
  Win();
  Win();
  EXPECT_FALSE(SaveStatus::CanSave());
  EXPECT_NE(SaveStatus::Reason().find("fails"), std::string::npos) << SaveStatus::Reason();
  EXPECT_EQ(Notices(), 1);
  fs::remove(dir_ / "data");
  fs::rename(dir_ / "away", dir_ / "data");
  Win();
  EXPECT_TRUE(SaveStatus::CanSave());
  // 7 plus three wins: the record is saved whole, so the two wins that could not be written arrive
  // with the third.
  EXPECT_NE(FileText().find("currentStage\\\":10"), std::string::npos) << FileText();
}

TEST_F(SaveStatusTest, AMemoryStoreCountsAsUnsavedOnlyWhenADiskWasExpected) {
  Launch(engine::PrefsStore::InMemory(), /*onDisk=*/true);
  engine_->Frame();
  EXPECT_FALSE(SaveStatus::CanSave());
  EXPECT_NE(SaveStatus::Reason().find("data folder could not be used"), std::string::npos);
  Launch(engine::PrefsStore::InMemory(), /*onDisk=*/false);
  engine_->Frame();
  EXPECT_TRUE(SaveStatus::CanSave());
}

}  // namespace
