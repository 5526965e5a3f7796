// Two processes saving one preference file at once (the game and the command line), and files
// that are not files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "temp_folder.h"

namespace {

using prefs_testing::TempFolder;

// Shared by the writers and the final check: each process flushes 150 times, with indexes 0 to
// 149.
constexpr int kSaves = 150;

// Saves one new key per flush; exits non-zero when any save reports failure.
[[noreturn]] void SaveKeys(const std::filesystem::path& folder, char prefix) {
  engine::Log::SetStderrEnabled(false);
  std::string error;
  auto store = engine::PrefsStore::OpenFolder(folder, {}, error);
  if (!store) _exit(3);
  for (int i = 0; i < kSaves; ++i) {
    // A key of its own per save makes each lost save visible later, such as "a17" missing. The
    // "last-" key is rewritten every time and shows whether an older value came back over a newer
    // one.
    store->SetInt(std::string(1, prefix) + std::to_string(i), i);
    store->SetInt(std::string("last-") + prefix, i);
    if (!store->Flush()) _exit(4);
  }
  // Ends the child at once. Returning would carry on with the parent's test in the child, whose
  // copy of TempFolder would then delete the folder still in use.
  _exit(0);
}

TEST(PrefsWriters, TwoProcessesSavingAtOnceLoseNothingReportedDone) {
  TempFolder folder;
  pid_t children[2];
  // Both children are started before either is waited for, so that their saves overlap.
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) SaveKeys(folder.path(), static_cast<char>('a' + c));
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "every save reported done";
  }
  std::string error;
  auto store = engine::PrefsStore::OpenFolder(folder.path(), {.readOnly = true}, error);
  ASSERT_TRUE(store) << error;
  int missing = 0;
  for (char prefix : {'a', 'b'}) {
    // Counts over all 300 keys, so a failure gives one number instead of a message per key.
    for (int i = 0; i < kSaves; ++i) missing += store->HasKey(std::string(1, prefix) + std::to_string(i)) ? 0 : 1;
    EXPECT_EQ(store->GetInt(std::string("last-") + prefix, -1), kSaves - 1);
  }
  EXPECT_EQ(missing, 0) << "keys saved by one writer and lost to the other";
}

TEST(PrefsWriters, OnlyTempFilesOfWritersThatAreGoneAreRemoved) {
  TempFolder folder;
  // A child that exits at once and is then waited for leaves a process id that no longer belongs
  // to a running process. Without the wait it would linger as a zombie and still look alive.
  const pid_t gone = ::fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  // The parent of this test process is still running, and is not the process opening the store.
  const std::string live = "prefs.json.tmp-" + std::to_string(::getppid());
  prefs_testing::WriteFile(folder / ("prefs.json.tmp-" + std::to_string(gone)), "{\"entr");
  prefs_testing::WriteFile(folder / "prefs.json.tmp-garbage", "x");
  prefs_testing::WriteFile(folder / live, "{\"entries\"");
  prefs_testing::WriteFile(folder / "other.tmp-1", "keep");
  std::string error;
  auto store = engine::PrefsStore::OpenFolder(folder.path(), {}, error);
  ASSERT_TRUE(store) << error;
  // The dead writer's file and the one with no process id are gone. The live writer's file stays,
  // even though its content is cut short, and so does "other.tmp-1", which does not carry the
  // preference file's name.
  EXPECT_EQ(prefs_testing::FileNames(folder.path()),
            (std::vector<std::string>{"other.tmp-1", "prefs.json.lock", live}));
}

TEST(PrefsWriters, ANamedPipeInPlaceOfTheFileIsSetAsideWithoutWaiting) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "prefs.json").c_str(), 0600), 0);
  engine::Log::ClearCapture();
  std::string error;
  auto store = engine::PrefsStore::OpenFolder(folder.path(), {}, error);  // would hang on a blocking open
  ASSERT_TRUE(store) << error;
  EXPECT_TRUE(store->entries().empty());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "is not a regular file"));
  // With the pipe out of the way, a flush creates a regular file that a second store can read.
  store->SetInt("coins", 2);
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(engine::PrefsStore::OpenFolder(folder.path(), {}, error)->GetInt("coins"), 2);
}

}  // namespace
