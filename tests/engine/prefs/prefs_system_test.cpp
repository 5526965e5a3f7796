/*
 * Follows preferences from the static Preferences calls through the engine's current store to the
 * file behind it, which the fixture keeps in memory. Changes wait in the store until the frame
 * ends, or until a save, pause, quit, shutdown or store replacement writes them. The fixture tests
 * read the file through StoredInt, so they see what was written and not what is merely pending.
 * The last two tests run without the fixture, to show what happens with no store or no engine.
 */
#include "engine/prefs/prefs_system.h"

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/preferences.h"
#include "support/test_world.h"

namespace {

using engine::Preferences;

// Changes a preference from game code on a chosen frame.
class CoinCounter : public engine::Behaviour {
 public:
  void OnUpdate() override {
    if (addEveryFrame) Preferences::SetInt("coins", Preferences::GetInt("coins") + 1);
  }
  void OnApplicationPause(bool paused) override {
    if (paused) Preferences::SetInt("pausedAt", Preferences::GetInt("coins"));
  }
  // Off by default, so the pause test changes coins only where it says so.
  bool addEveryFrame = false;
};

// Saves while its scene is torn down.
class SaveOnDestroy : public engine::Behaviour {
 public:
  void OnDestroy() override { Preferences::SetInt("destroyed", 1); }
};

class PrefsSystemTest : public testing_support::TestWorld {
 protected:
  // What the "file" holds now, read as a store would read it at the next launch.
  std::int32_t StoredInt(const char* key) {
    // Opens a copy, so that reading cannot alter the real file or its write count. A missing key
    // gives -1, a value none of these tests store.
    engine::PrefsMemoryFile copy = prefsFile_;
    return engine::PrefsStore::InMemory(&copy)->GetInt(key, -1);
  }
};

TEST_F(PrefsSystemTest, ChangesAreWrittenAtTheEndOfTheFrameThatMadeThem) {
  auto& counter = engine::CreateObject("counter").AddComponent<CoinCounter>();
  counter.addEveryFrame = true;
  StepFrames(3);
  // One write per frame, holding 1, then 2, then 3 coins.
  EXPECT_EQ(prefsFile_.writes, 3);
  EXPECT_EQ(StoredInt("coins"), 3);

  counter.addEveryFrame = false;
  StepFrames(5);
  EXPECT_EQ(prefsFile_.writes, 3);  // an idle frame writes nothing
}

TEST_F(PrefsSystemTest, SaveWritesAtOnce) {
  Preferences::SetInt("coins", 9);
  // No frame has ended yet, so the change is only in the store.
  EXPECT_EQ(prefsFile_.writes, 0);
  EXPECT_TRUE(Preferences::Save());
  EXPECT_EQ(StoredInt("coins"), 9);
}

TEST_F(PrefsSystemTest, PauseQuitAndShutdownWriteWhatIsPending) {
  engine::CreateObject("counter").AddComponent<CoinCounter>();
  Preferences::SetInt("coins", 4);
  // A paused game may be killed without another frame: what the pause callbacks wrote counts too.
  engine().SetApplicationPaused(true);
  EXPECT_EQ(StoredInt("coins"), 4);
  EXPECT_EQ(StoredInt("pausedAt"), 4);

  Preferences::SetInt("coins", 5);
  engine().Quit();
  EXPECT_EQ(StoredInt("coins"), 5);

  // Set after Quit has already written 5, so 6 can only reach the file through the shutdown
  // itself.
  Preferences::SetInt("coins", 6);
  engine_.reset();
  EXPECT_EQ(StoredInt("coins"), 6);
}

TEST_F(PrefsSystemTest, WhatObjectsSaveWhileTheEngineShutsDownIsKept) {
  engine::CreateObject("saver").AddComponent<SaveOnDestroy>();
  StepFrames(1);
  // OnDestroy runs during this reset, so the last write has to come after the objects are torn
  // down, and the store must still be reachable at that time.
  engine_.reset();
  EXPECT_EQ(StoredInt("destroyed"), 1);
}

TEST_F(PrefsSystemTest, PreferencesSurviveARelaunch) {
  Preferences::SetString("name", "Rider");
  Preferences::SetFloat("volume", 0.5f);
  StepFrames(1);
  Restart();
  EXPECT_EQ(Preferences::GetString("name"), "Rider");
  EXPECT_EQ(Preferences::GetFloat("volume"), 0.5f);
  Preferences::DeleteKey("name");
  EXPECT_FALSE(Preferences::HasKey("name"));
  Preferences::DeleteAll();
  EXPECT_FALSE(Preferences::HasKey("volume"));
}

TEST_F(PrefsSystemTest, ReplacingTheStoreWritesTheOldOneFirst) {
  Preferences::SetInt("coins", 2);
  engine::PrefsMemoryFile other;
  // No frame has run since coins was set, so the change is still pending; the swap has to flush it
  // to the old file. It is not carried over: the new store starts without the key.
  engine().GetSystem<engine::PrefsSystem>()->Replace(engine::PrefsStore::InMemory(&other));
  EXPECT_EQ(StoredInt("coins"), 2);
  EXPECT_FALSE(Preferences::HasKey("coins"));
  engine_.reset();  // `other` dies with this scope; the engine must go first
}

TEST(PreferencesWithoutStore, AnEngineWithoutStoreGetsAMemoryStoreAndAnError) {
  engine::Log::ClearCapture();
  // Built without being given a store. The single error counted below covers both the set and the
  // read, so falling back to memory is reported once and not on each call.
  engine::Engine engine;
  Preferences::SetInt("coins", 1);
  EXPECT_EQ(Preferences::GetInt("coins"), 1);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);
  EXPECT_NE(engine.GetSystem<engine::PrefsSystem>(), nullptr);
}

TEST(PreferencesWithoutStore, NoEngineReadsDefaultsAndKeepsNothing) {
  engine::Log::ClearCapture();
  // No engine is alive here, so the value is dropped: the read below gives its default 7 and not
  // 1, and Save reports failure.
  Preferences::SetInt("coins", 1);
  EXPECT_EQ(Preferences::GetInt("coins", 7), 7);
  EXPECT_FALSE(Preferences::Save());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "no engine"));
}

}  // namespace
