// A kill at any instant — mid-write, mid-rename — must leave the old or the new file, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "temp_folder.h"

namespace {

// The three entries always describe the same step, so a torn or mixed state shows.
std::string Blob(std::int32_t step) {
  return std::string(static_cast<std::size_t>(step % 7) * 3000 + 1, static_cast<char>('a' + step % 26)) +
         std::to_string(step);
}

[[noreturn]] void WriteForever(const std::filesystem::path& folder, int readyFd) {
  engine::Log::SetStderrEnabled(false);
  std::string error;
  auto store = engine::PrefsStore::OpenFolder(folder, {}, error);
  if (!store) _exit(3);
  // The kill is timed from here, so it lands among the writes rather than in start-up.
  const char ready = 1;
  if (::write(readyFd, &ready, 1) != 1) _exit(5);
  for (std::int32_t step = store->GetInt("step") + 1;; ++step) {
    store->SetInt("step", step);
    store->SetString("blob", Blob(step));
    store->SetFloat("half", static_cast<float>(step) * 0.5f);
    if (!store->Flush()) _exit(4);
  }
}

TEST(PrefsDurability, AKillAtAnyInstantLeavesAWholeOldOrNewFile) {
  prefs_testing::TempFolder folder;
  std::mt19937 rng(20261223);
  std::int32_t lastStep = 0;
  for (int round = 0; round < 200; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) WriteForever(folder.path(), ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 6000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself with " << WEXITSTATUS(status);

    const auto path = folder / "prefs.json";
    if (!std::filesystem::exists(path)) {
      ASSERT_EQ(lastStep, 0) << "the file vanished in round " << round;
      continue;
    }
    const auto decoded = engine::DecodePrefs(prefs_testing::ReadFile(path));
    ASSERT_TRUE(decoded.readable) << "round " << round << ": " << decoded.error;
    ASSERT_TRUE(decoded.problems.empty()) << "round " << round;
    const auto step = std::get<std::int32_t>(decoded.entries.at("step"));
    ASSERT_EQ(std::get<std::string>(decoded.entries.at("blob")), Blob(step)) << "round " << round;
    ASSERT_EQ(std::get<float>(decoded.entries.at("half")), static_cast<float>(step) * 0.5f)
        << "round " << round;
    // A later writer starts from what is stored: the state never goes back.
    ASSERT_GE(step, lastStep) << "round " << round;
    lastStep = step;
  }
  EXPECT_GT(lastStep, 0);
  RecordProperty("stepsWritten", lastStep);
  for (const auto& name : prefs_testing::FileNames(folder.path())) {
    EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
  }
}

}  // namespace
