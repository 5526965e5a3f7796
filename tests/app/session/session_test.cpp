// The whole game played headless by the bot, through the command line as a player would start it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/replay_file.h"
#include "engine/input/input_system.h"
#include "engine/prefs/prefs_store.h"
#include "game/data/player_transaction.h"

namespace {

namespace fs = std::filesystem;

// What one run leaves behind. The two streams stay apart because the tests look for reports in out
// and for reasons of refusal in err.
struct Outcome {
  int code = 0;
  std::string out, err;
};

// Runs the command line inside the test process, with args placed after a program name as main
// would receive them. Both captures are closed before returning, so the next Launch starts with
// empty streams. The arguments are taken by value because the program name is inserted into them.
Outcome Launch(std::vector<std::string> args) {
  args.insert(args.begin(), "skywheel");
  std::vector<char*> argv;
  // The pointers are taken only after the insert, which may move the strings. They point into
  // args, which outlives the call.
  for (auto& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Outcome o;
  o.code = skywheel::RunCommandLine(static_cast<int>(argv.size()), argv.data());
  o.out = ::testing::internal::GetCapturedStdout();
  o.err = ::testing::internal::GetCapturedStderr();
  return o;
}

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name keeps the tests of one process in separate folders, and the process id
    // separates processes. Whatever an earlier process with the same id left there is removed
    // first.
    dir_ =
        fs::temp_directory_path() /
        ("skywheel-session-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "-" + std::to_string(::getpid()));  // two builds' tests may run at once
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Only the path is set here. The folder is not created, so the first launch of a test finds no
    // stored record.
    data_ = (dir_ / "data").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The record as the next launch would read it.
  PlayerTransaction Stored() {
    // Uses EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns a record. When the store or the record cannot be read, the failure is
    // noted and a default record is returned, so the caller's own checks still run.
    std::string error;
    auto store = engine::PrefsStore::OpenFolder(data_, {true}, error);
    EXPECT_TRUE(store) << error;
    auto record = PlayerTransaction::FromJson(store ? store->GetString("PlayerData") : "", error);
    EXPECT_TRUE(record) << error;
    return record ? *record : PlayerTransaction();
  }

  fs::path dir_;
  std::string data_;
};

// A fresh record begins at stage 1, so three wins leave stage 4 as the next one to play. The 300
// coins come to 100 for each win.
TEST_F(Session, ThreeStagesFromAFreshRecordSaveStageFourAndThreeHundredCoins) {
  const Outcome o = Launch({"--headless", "--autoplay", "3", "--data-dir", data_});
  ASSERT_EQ(o.code, 0) << o.out << o.err;
  EXPECT_NE(o.out.find("stage   1  road Road01"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("stage   3  road Road03"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("autoplay: 3 of 3 stages won"), std::string::npos) << o.out;
  const PlayerTransaction saved = Stored();
  EXPECT_EQ(saved.currentStage, 4);
  EXPECT_EQ(saved.numberOfCoins, 300);
}

// The continue button goes through an interstitial; one that cannot load or fails to show must
// still lead to the next road.
TEST_F(Session, ContinueReachesTheNextRoadWhenTheInterstitialFails) {
  const std::vector<std::pair<std::string, std::string>> failures = {
      {"--ads-fail-show", "interstitial_show_failed"}, {"--ads-fail-load", "interstitial_load_failed"}};
  for (const auto& [failure, event] : failures) {
    // Both failure modes must start from stage 1 with no journal. Otherwise the second pass would
    // begin at stage 3 and could find events written by the first.
    fs::remove_all(data_);
    const Outcome o = Launch({"--headless", "--autoplay", "2", "--ads", "simulated", failure,
                              "--ads-load-delay", "0.2", "--data-dir", data_});
    ASSERT_EQ(o.code, 0) << failure << "\n" << o.out << o.err;
    EXPECT_NE(o.out.find("stage   2  road Road02"), std::string::npos) << failure << "\n" << o.out;
    EXPECT_EQ(Stored().currentStage, 3) << failure;
    // The failure really happened on the way (the ad service's journal in the data folder).
    std::ifstream journal(fs::path(data_) / "ads.jsonl");
    // Reads the whole journal; the empty braces are the end-of-stream iterator. A journal that
    // cannot be opened gives an empty string, and the search below then fails the test.
    const std::string events((std::istreambuf_iterator<char>(journal)), {});
    EXPECT_NE(events.find(event), std::string::npos) << failure;
  }
}

TEST_F(Session, ARecordingReplaysToTheSameDigestWithoutTouchingTheStore) {
  const std::string path = (dir_ / "run.rpl").string();
  const Outcome recorded = Launch({"--headless", "--autoplay", "1", "--seed", "9", "--ads", "simulated",
                                   "--data-dir", data_, "--record", path});
  ASSERT_EQ(recorded.code, 0) << recorded.out << recorded.err;
  // Cuts from the first "digest " to the end of that line, so "digest ab\nmore" gives "digest ab".
  // Without a newline the length becomes huge and substr stops at the end of the text. Output
  // without a digest gives an empty string, which is why the recorded line is checked for
  // emptiness: two empty strings would compare equal.
  const auto digestLine = [](const std::string& out) {
    const auto at = out.find("digest ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  };
  const std::string expected = digestLine(recorded.out);
  ASSERT_FALSE(expected.empty()) << recorded.out;
  // Taken after the recording has saved its win and before any replay. A replay that rewrote the
  // file would be noticed by the time even if the contents came out the same.
  const auto before = fs::last_write_time(fs::path(data_) / "prefs.json");

  // Replaying twice in one process also shows that the first replay leaves no state behind that
  // changes the second.
  for (int i = 0; i < 2; ++i) {
    const Outcome replayed = Launch({"--headless", "--replay", path});
    ASSERT_EQ(replayed.code, 0) << replayed.out << replayed.err;
    EXPECT_EQ(digestLine(replayed.out), expected);
    EXPECT_NE(replayed.out.find("digest matches the recording"), std::string::npos) << replayed.out;
  }
  EXPECT_EQ(fs::last_write_time(fs::path(data_) / "prefs.json"), before);
  EXPECT_EQ(Stored().currentStage, 2);

  // The digest follows the run: one finger position changed mid-ride gives another run.
  std::string error;
  auto recording = skywheel::ReplayFile::Load(path, error);
  ASSERT_TRUE(recording) << error;
  int changed = 0;
  // The search starts halfway through the run and ends with the first frame that holds a moving
  // touch. If that frame has several moving touches, each is shifted; changed is a flag, not a
  // count.
  for (std::size_t i = recording->frames.size() / 2; i < recording->frames.size() && !changed; ++i) {
    for (auto& t : recording->frames[i].touches) {
      if (t.phase == engine::TouchPhase::Moved) {
        t.x += 120.0f;
        changed = 1;
      }
    }
  }
  // With no moving touch in the second half the altered file would be the same run, and the checks
  // below would prove nothing.
  ASSERT_EQ(changed, 1);
  const std::string altered = (dir_ / "altered.rpl").string();
  ASSERT_TRUE(recording->Save(altered, error)) << error;
  const Outcome different = Launch({"--headless", "--replay", altered});
  // Code 2 means the replay ran but ended in another digest. A file that cannot be replayed gives
  // code 1.
  EXPECT_EQ(different.code, 2) << different.out;
  EXPECT_NE(different.out.find("DIFFERS"), std::string::npos) << different.out;
  EXPECT_NE(digestLine(different.out), expected);
}

// The world moves back as the second road is laid (it is ridden from the origin, as the first
// was), at a fixed moment of the run: the replay crosses it to the same digest.
TEST_F(Session, ARunAcrossAWorldShiftReplaysToTheSameDigest) {
  const std::string path = (dir_ / "shift.rpl").string();
  ::setenv("SKYWHEEL_BOT_TRACE", "1", 1);
  // Launch runs in this process, so the variable set above reaches the game. It is removed again
  // before the first assertion, as a failed ASSERT returns at once and would leave tracing on for
  // later tests.
  const Outcome recorded =
      Launch({"--headless", "--autoplay", "2", "--seed", "4", "--data-dir", data_, "--record", path});
  ::unsetenv("SKYWHEEL_BOT_TRACE");
  ASSERT_EQ(recorded.code, 0) << recorded.out << recorded.err;
  const auto next = recorded.err.find("go to next road");
  ASSERT_NE(next, std::string::npos);
  int traced = 0;
  float farthest = 0;
  // The search begins at the message about the next road, so positions on the first road are not
  // counted. Going on from at + 1 steps past the match just read.
  for (std::size_t at = recorded.err.find("pos=(", next); at != std::string::npos;
       at = recorded.err.find("pos=(", at + 1)) {
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(recorded.err.c_str() + at, "pos=(%f,%f,%f)", &x, &y, &z), 3);
    farthest = std::max(farthest, std::abs(z));
    ++traced;
  }
  // farthest starts at zero, so without this count the distance check would pass on a run that
  // traced nothing.
  EXPECT_GT(traced, 20);
  EXPECT_LT(farthest, 450.0f) << "the second road is ridden where the first was";
  // Keeps 24 characters: the seven of "digest " and up to 17 of what follows.
  const auto digest = recorded.out.substr(recorded.out.find("digest "), 24);
  const Outcome replayed = Launch({"--headless", "--replay", path});
  ASSERT_EQ(replayed.code, 0) << replayed.out << replayed.err;
  EXPECT_NE(replayed.out.find(digest), std::string::npos) << replayed.out;
  EXPECT_NE(replayed.out.find("digest matches the recording"), std::string::npos) << replayed.out;
}

// A pause put into a recorded run (Escape released, frames without game time, Escape again) replays
// to the recording's own digest: the run goes on exactly where it stopped, only later.
TEST_F(Session, APauseInARecordingHoldsTheRunAndItGoesOnAsRecorded) {
  const std::string path = (dir_ / "run.rpl").string();
  const Outcome recorded =
      Launch({"--headless", "--autoplay", "1", "--seed", "5", "--data-dir", data_, "--record", path});
  ASSERT_EQ(recorded.code, 0) << recorded.out << recorded.err;
  std::string error;
  auto recording = skywheel::ReplayFile::Load(path, error);
  ASSERT_TRUE(recording) << error;
  // Two frames without a finger, well into the run.
  auto& frames = recording->frames;
  // Looks for two neighbouring frames without touches, starting a third of the way in, so that the
  // pause does not cut through a finger's movement. If there is no such pair, at stops on the last
  // frame and the assertion below fails.
  std::size_t at = frames.size() / 3;
  while (at + 1 < frames.size() && !(frames[at].touches.empty() && frames[at + 1].touches.empty())) ++at;
  ASSERT_LT(at + 1, frames.size());

  constexpr int kPausedFrames = 120;
  // Builds a paused variant of the recording and replays it. It works on a copy, so the second
  // call starts from the unpaused frames again.
  auto withPause = [&](bool resume) {
    skywheel::ReplayFile copy = *recording;
    copy.frames[at].keysUp.push_back(engine::kKeyEscape);
    std::vector<skywheel::ReplayFrame> held(kPausedFrames);
    for (auto& f : held) f.paused = true;
    // The second Escape goes into the last held frame, so the next recorded frame is the first one
    // played on.
    if (resume) held.back().keysUp.push_back(engine::kKeyEscape);
    // With at = 100, the held frames take places 101 to 220 and the old frame 101 moves to 221.
    copy.frames.insert(copy.frames.begin() + static_cast<std::ptrdiff_t>(at + 1), held.begin(), held.end());
    const std::string file = (dir_ / (resume ? "paused.rpl" : "never-resumed.rpl")).string();
    std::string saveError;
    EXPECT_TRUE(copy.Save(file, saveError)) << saveError;
    return Launch({"--headless", "--replay", file});
  };
  const Outcome paused = withPause(true);
  EXPECT_EQ(paused.code, 0) << paused.out << paused.err;
  EXPECT_NE(paused.out.find("digest matches the recording"), std::string::npos) << paused.out;
  // The total must include the 120 held frames, which shows that they were read and yet left the
  // digest as it was.
  EXPECT_NE(paused.out.find(std::to_string(frames.size() + kPausedFrames) + " frames"), std::string::npos)
      << paused.out;
  // The pause really held it: left paused, the run never gets to its end.
  const Outcome stuck = withPause(false);
  EXPECT_EQ(stuck.code, 2) << stuck.out;
  EXPECT_NE(stuck.out.find("DIFFERS"), std::string::npos) << stuck.out;
}

TEST_F(Session, BadReplayFilesExitOneWithAReason) {
  const std::string file = (dir_ / "run.rpl").string();
  ASSERT_EQ(Launch({"--headless", "--frames", "30", "--data-dir", data_, "--record", file}).code, 0);
  std::string bytes;
  {
    // The inner scope closes the file after reading. Binary mode keeps each byte as stored, which
    // the edits below depend on.
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Ensures that index 8, the middle byte and the last five bytes all exist before they are
  // changed or cut.
  ASSERT_GT(bytes.size(), 40u);
  // The temporary stream is destroyed at the end of its statement, so the file is flushed and
  // closed before its path is handed out.
  const auto write = [&](const std::string& name, const std::string& content) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  };
  std::string newer = bytes;
  newer[8] = 9;
  std::string flipped = bytes;
  // Flips a single bit and keeps the length, so this case cannot be caught as a truncated file.
  flipped[bytes.size() / 2] ^= 0x40;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {(dir_ / "missing.rpl").string(),
       "cannot replay '" + (dir_ / "missing.rpl").string() + "': does not exist"},
      {dir_.string(), "cannot replay '" + dir_.string() + "': is not a regular file"},
      {write("empty.rpl", ""), "not a Skywheel replay"},
      {write("cut.rpl", bytes.substr(0, bytes.size() - 5)), "truncated"},
      {write("newer.rpl", newer), "newer Skywheel"},
      {write("flipped.rpl", flipped), "the file is"},
  };
  for (const auto& [path, message] : cases) {
    const Outcome o = Launch({"--headless", "--replay", path});
    EXPECT_EQ(o.code, 1) << path;
    EXPECT_NE(o.err.find(message), std::string::npos) << path << ": " << o.err;
  }
  // Both files are named properly here; it is the combination of replaying and recording that is
  // refused.
  EXPECT_EQ(Launch({"--replay", file, "--record", file}).code, 1);
}

}  // namespace

namespace {

// The cases cover zero, a word in place of a number, missing values, an empty path, and playing
// and replaying at once. Each must give code 1 and some reason on the error stream.
TEST(SessionOptions, BadValuesAreRefusedBeforeAnythingRuns) {
  const std::vector<std::vector<std::string>> cases = {
      {"--autoplay", "0"}, {"--autoplay", "three"}, {"--autoplay"},
      {"--record"},        {"--replay", ""},        {"--headless", "--autoplay", "1", "--replay", "x.rpl"},
  };
  for (const auto& args : cases) {
    const Outcome o = Launch(args);
    // Some cases hold a single argument, so the second is printed only when there is one.
    EXPECT_EQ(o.code, 1) << args.front() << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_FALSE(o.err.empty());
  }
}

}  // namespace
