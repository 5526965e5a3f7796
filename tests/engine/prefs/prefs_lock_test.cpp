// A writers' lock that another process keeps: opening and saving wait a bounded time and say who
// holds it, the changes stay pending and get through once it is free, and the last save before
// the end is made without it rather than lost. One game per data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/prefs_folder.h"
#include "engine/prefs/prefs_store.h"
#include "support/lock_holder.h"
#include "temp_folder.h"

namespace {

using engine::PrefsStore;
using prefs_testing::TempFolder;

// The 0.1 s lock wait keeps the tests short when a holder never gives way. A store is expected
// even then, since being locked out is reported through lockedOut() and not by a null result.
std::unique_ptr<PrefsStore> OpenQuick(const TempFolder& folder) {
  std::string error;
  auto store = PrefsStore::OpenFolder(folder.path(), {.readOnly = false, .lockWaitSeconds = 0.1}, error);
  EXPECT_TRUE(store) << error;
  return store;
}

// Reads through a fresh read-only store, so it sees what is in the file and not another store's
// pending changes, and it works while the lock is held. -1 means there is no such entry, -2 that
// the folder could not be opened.
int StoredCoins(const TempFolder& folder) {
  std::string error;
  auto store = PrefsStore::OpenFolder(folder.path(), {.readOnly = true}, error);
  return store ? store->GetInt("coins", -1) : -2;
}

TEST(PrefsLock, AHeldLockIsWaitedForABoundedTimeAndItsHolderNamed) {
  TempFolder folder;
  testing_support::LockHolder holder(folder / "prefs.json.lock");
  ASSERT_TRUE(holder.held());
  engine::Log::ClearCapture();
  auto store = OpenQuick(folder);
  ASSERT_TRUE(store);
  const std::string who = "process " + std::to_string(holder.pid());
  EXPECT_NE(store->lockedOut().find(who), std::string::npos) << store->lockedOut();

  store->SetInt("coins", 100);
  EXPECT_FALSE(store->Flush());
  EXPECT_FALSE(store->Flush());
  EXPECT_TRUE(store->dirty()) << "the change waits";
  EXPECT_EQ(StoredCoins(folder), -1);
  int warnings = 0;
  // The capture was cleared before the store was opened, so this counts over the opening and both
  // failed flushes together.
  for (const auto& e : engine::Log::Captured())
    warnings += e.level == engine::LogLevel::Warning && e.message.find("tried again") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "said once while it lasts, not at every try";

  // Once the holder lets go, the next try (about a second later) gets through.
  holder.Release();
  // 1.1 s leaves a small margin over that second; with a shorter sleep the next try might not be
  // due yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_TRUE(store->FlushIfChanged());
  EXPECT_EQ(StoredCoins(folder), 100);
  EXPECT_TRUE(store->lockedOut().empty());
}

TEST(PrefsLock, TheLastSaveBeforeTheEndGoesThroughWithoutTheLock) {
  TempFolder folder;
  {
    // The inner scope destroys this store before the holder asks for the lock, so the two never
    // compete for it.
    auto other = OpenQuick(folder);
    other->SetInt("theirs", 7);
    ASSERT_TRUE(other->Flush());
  }
  testing_support::LockHolder holder(folder / "prefs.json.lock");
  ASSERT_TRUE(holder.held());
  auto store = OpenQuick(folder);
  store->SetInt("coins", 300);
  EXPECT_FALSE(store->FlushIfChanged());
  // The holder lives until the end of the test, so this save succeeds while the lock is still
  // taken, just after the ordinary one failed.
  EXPECT_TRUE(store->FlushBeforeExit());
  EXPECT_EQ(StoredCoins(folder), 300);
  std::string error;
  EXPECT_EQ(PrefsStore::OpenFolder(folder.path(), {.readOnly = true}, error)->GetInt("theirs"), 7)
      << "laid over the file, not written instead of it";
}

TEST(PrefsLock, ASecondGameOnOneDataFolderPlaysWithoutSaving) {
  TempFolder folder;
  engine::Log::ClearCapture();
  auto first = engine::OpenPreferenceStore(folder.path().string());
  ASSERT_TRUE(first->writable());
  first->SetInt("coins", 800);
  ASSERT_TRUE(first->Flush());

  auto second = engine::OpenPreferenceStore(folder.path().string());
  EXPECT_FALSE(second->writable());
  EXPECT_EQ(second->GetInt("coins"), 800) << "it plays on the stored progress";
  // Both stores live in this test's process, so the holder named is the test itself.
  EXPECT_NE(second->readOnlyReason().find("process " + std::to_string(::getpid())), std::string::npos)
      << second->readOnlyReason();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "another game"));
  second->SetInt("coins", 100);
  // Unlike the locked-out store in the test above, the second game may not save even at the end,
  // so the first one's 800 stays.
  EXPECT_FALSE(second->FlushBeforeExit());
  EXPECT_EQ(StoredCoins(folder), 800);

  // The second store is still open here, which shows that it does not keep the folder taken.
  first.reset();
  auto third = engine::OpenPreferenceStore(folder.path().string());
  EXPECT_TRUE(third->writable()) << "the folder is free once the first game has ended";
}

}  // namespace
