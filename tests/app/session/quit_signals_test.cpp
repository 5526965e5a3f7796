// The system ending the game (TERM, INT, HUP) headless and in a window: the run stops at a frame
// boundary, what it won is stored, the summary is printed and the exit is a clean 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "engine/prefs/prefs_store.h"
#include "game/data/player_transaction.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;

// Starts the real game as a child process, sends it a signal in mid-run and checks that it exits
// with 0, prints its summary and leaves a readable record. The parameterised test watches the
// child's preferences folder to learn when to send the signal, then reads the same folder again
// after the exit. The plain test at the end does the same for a headless run without the bot.
struct Case {
  const char* name;
  int signal;
  bool windowed;
};

// GoogleTest finds this by argument lookup and uses it to print the case in failure messages.
void PrintTo(const Case& c, std::ostream* os) { *os << (c.windowed ? "window, " : "headless, ") << c.name; }

class QuitSignals : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("skywheel-signals-" + std::string(GetParam().name) + "-" + std::to_string(::getpid()));
    // Clears what an earlier case left: SIGTERM and SIGHUP each appear headless and windowed, and
    // share a folder name within one process.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    data_ = (dir_ / "data").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string data_;
};

TEST_P(QuitSignals, EndTheRunCleanlyWithTheWinsStored) {
  const Case& c = GetParam();
  // Has to be set before the child starts, as the child takes over the environment at that moment;
  // it is cleared afterwards so that later cases do not inherit it.
  if (c.windowed) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // So many stages keep the run from finishing by itself before the signal arrives.
  std::vector<std::string> args{"--autoplay", "500", "--data-dir", data_, "--size", "270x480"};
  if (!c.windowed) args.insert(args.begin(), "--headless");
  ChildProcess game(testing_support::GameBinary(), args, dir_);
  if (c.windowed) ::unsetenv("SDL_VIDEODRIVER");
  const pid_t pid = game.pid();
  // Headless: signalled once a stage is won (stored at once), in the middle of the next one. A
  // window plays in real time: signalled once its first frame has stored the fresh record.
  const std::string awaited = c.windowed ? "\"currentStage\":1" : "\"currentStage\":2";
  std::string record;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string error;
    // Opened afresh in every round to see what the child has written since. Until a store can be
    // opened the record counts as empty and the wait goes on.
    auto store = engine::PrefsStore::OpenFolder(data_, {true}, error);
    record = store ? store->GetString("PlayerData") : "";
    if (record.find(awaited) != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_NE(record.find(awaited), std::string::npos) << "the run did not get that far in time";
  ::kill(pid, c.signal);
  const auto o = game.Wait(60);
  ASSERT_TRUE(o.finished);
  EXPECT_EQ(o.code, 0) << o.out << o.err;
  EXPECT_NE(o.out.find(std::string("ended by ") + c.name), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("saved record"), std::string::npos) << "the summary: " << o.out;
  std::string error;
  auto store = engine::PrefsStore::OpenFolder(data_, {true}, error);
  auto saved = PlayerTransaction::FromJson(store->GetString("PlayerData"), error);
  ASSERT_TRUE(saved) << error;
  // At least, not exactly: the child may win further stages between the last look and the signal.
  EXPECT_GE(saved->currentStage, c.windowed ? 1 : 2);
  // Each won stage is worth 100 coins: a record at stage 1 holds 0, at stage 3 it holds 200. A win
  // stored only in part would break this.
  EXPECT_EQ(saved->numberOfCoins, 100 * (saved->currentStage - 1));
}

INSTANTIATE_TEST_SUITE_P(Table, QuitSignals,
                         ::testing::Values(Case{"SIGTERM", SIGTERM, false}, Case{"SIGINT", SIGINT, false},
                                           Case{"SIGHUP", SIGHUP, false}, Case{"SIGHUP", SIGHUP, true},
                                           Case{"SIGTERM", SIGTERM, true}),
                         [](const auto& info) {
                           // Test names must be unique and free of punctuation; this gives names
                           // such as HeadlessSIGTERM and WindowSIGHUP.
                           return std::string(info.param.windowed ? "Window" : "Headless") + info.param.name;
                         });

TEST(QuitSignalsPlain, AHeadlessPlayPrintsItsSummary) {
  const fs::path dir = fs::temp_directory_path() / ("skywheel-signals-plain-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ChildProcess game(testing_support::GameBinary(),
                    {"--headless", "--frames", "100000000", "--data-dir", (dir / "data").string()}, dir);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The preferences file shows that the run is under way, so the signal does not arrive during
  // start-up.
  while (!fs::exists(dir / "data/prefs.json") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  game.Signal(SIGTERM);
  const auto o = game.Wait(60);
  // Removed before the assertions, because a failing ASSERT returns at once and this test has no
  // TearDown.
  fs::remove_all(dir);
  ASSERT_TRUE(o.finished);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("headless: "), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("ended by SIGTERM"), std::string::npos) << o.out;
}

}  // namespace
