// Other programs on the player's data folder while the game runs, started as a player starts them:
// a script that keeps the store's lock, and a second game that was stopped and resumed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/prefs/prefs_store.h"
#include "game/data/player_transaction.h"
#include "support/child_process.h"
#include "support/lock_holder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::GameBinary;

class SharedData : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("skywheel-shared-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    data_ = (dir_ / "data").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  ChildProcess::Outcome Run(std::vector<std::string> args, double limit = 60) {
    ChildProcess child(GameBinary(), args, dir_);
    return child.Wait(limit);
  }
  // The record as the next launch would read it (a fresh one when none is stored yet).
  PlayerTransaction Stored() {
    std::string error;
    auto store = engine::PrefsStore::OpenFolder(data_, {true}, error);
    const std::string text = store ? store->GetString("PlayerData") : "";
    auto record = PlayerTransaction::FromJson(text.empty() ? "{}" : text, error);
    return record ? *record : PlayerTransaction();
  }

  fs::path dir_;
  std::string data_;
};

TEST_F(SharedData, AKeptLockStopsNoWriterForEverAndNamesItsHolder) {
  testing_support::LockHolder holder(fs::path(data_) / "prefs.json.lock");
  ASSERT_TRUE(holder.held());
  const std::string who = "process " + std::to_string(holder.pid());

  const auto set = Run({"prefs", "set", "k", "int", "1", "--data-dir", data_});
  ASSERT_TRUE(set.finished) << "prefs set waited for ever";
  EXPECT_EQ(set.code, 1);
  EXPECT_NE(set.err.find(who), std::string::npos) << set.err;
  const auto get = Run({"prefs", "get", "k", "--data-dir", data_});
  EXPECT_EQ(get.code, 1) << "nothing was set";

  // The game plays on, tries its save again and writes it at the end.
  const auto game = Run({"--headless", "--autoplay", "1", "--data-dir", data_});
  ASSERT_TRUE(game.finished) << "the game waited for ever";
  EXPECT_EQ(game.code, 0) << game.out << game.err;
  EXPECT_NE(game.err.find(who), std::string::npos) << game.err;
  EXPECT_NE(game.out.find("autoplay: 1 of 1 stages won"), std::string::npos) << game.out;
  EXPECT_EQ(Stored().currentStage, 2);
  EXPECT_EQ(Stored().numberOfCoins, 100);
}

// Game B starts and is stopped; game A plays 8 stages on the same folder; B resumes and wins one.
TEST_F(SharedData, ASecondGameCannotPutProgressBack) {
  ChildProcess b(GameBinary(), {"--headless", "--autoplay", "1", "--data-dir", data_}, dir_);
  const std::string bProcess = "process " + std::to_string(b.pid());
  // B has loaded its record once it stored it (at the end of its first frame).
  const fs::path file = fs::path(data_) / "prefs.json";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline) {
  }
  b.Signal(SIGSTOP);
  ASSERT_TRUE(fs::exists(file));
  ASSERT_LT(Stored().currentStage, 2) << "B was stopped after its win; the sequence needs it before";

  const auto a = Run({"--headless", "--autoplay", "8", "--data-dir", data_}, 120);
  ASSERT_TRUE(a.finished);
  EXPECT_EQ(a.code, 0) << a.out << a.err;
  EXPECT_NE(a.out.find("autoplay: 8 of 8 stages won"), std::string::npos) << a.out;
  const PlayerTransaction afterA = Stored();

  b.Signal(SIGCONT);
  const auto bOut = b.Wait(60);
  ASSERT_TRUE(bOut.finished);
  EXPECT_EQ(bOut.code, 0) << bOut.out << bOut.err;
  const PlayerTransaction afterB = Stored();
  EXPECT_GE(afterB.currentStage, afterA.currentStage) << "the stage went back";
  EXPECT_GE(afterB.numberOfCoins, afterA.numberOfCoins) << "coins went back";
  // A was told, and said, why its stages were not kept.
  EXPECT_NE(a.out.find("NOT saved"), std::string::npos) << a.out;
  EXPECT_NE(a.out.find(bProcess), std::string::npos) << a.out;

  // With B gone the folder is A's again.
  const auto again = Run({"--headless", "--autoplay", "1", "--data-dir", data_});
  EXPECT_EQ(again.code, 0) << again.out << again.err;
  EXPECT_EQ(Stored().currentStage, afterB.currentStage + 1);
}

}  // namespace
