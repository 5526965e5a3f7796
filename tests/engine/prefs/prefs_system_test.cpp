#include "engine/prefs/prefs_system.h"

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/player_prefs.h"
#include "support/test_world.h"

namespace {

using engine::PlayerPrefs;

// Changes a preference from game code on a chosen frame.
class CoinCounter : public engine::Behaviour {
 public:
  void OnUpdate() override {
    if (addEveryFrame) PlayerPrefs::SetInt("coins", PlayerPrefs::GetInt("coins") + 1);
  }
  void OnApplicationPause(bool paused) override {
    if (paused) PlayerPrefs::SetInt("pausedAt", PlayerPrefs::GetInt("coins"));
  }
  bool addEveryFrame = false;
};

// Saves while its scene is torn down.
class SaveOnDestroy : public engine::Behaviour {
 public:
  void OnDestroy() override { PlayerPrefs::SetInt("destroyed", 1); }
};

class PrefsSystemTest : public testing_support::TestWorld {
 protected:
  // What the "file" holds now, read as a store would read it at the next launch.
  std::int32_t StoredInt(const char* key) {
    engine::PrefsMemoryFile copy = prefsFile_;
    return engine::PrefsStore::InMemory(&copy)->GetInt(key, -1);
  }
};

TEST_F(PrefsSystemTest, ChangesAreWrittenAtTheEndOfTheFrameThatMadeThem) {
  auto& counter = engine::CreateObject("counter").AddComponent<CoinCounter>();
  counter.addEveryFrame = true;
  StepFrames(3);
  EXPECT_EQ(prefsFile_.writes, 3);
  EXPECT_EQ(StoredInt("coins"), 3);

  counter.addEveryFrame = false;
  StepFrames(5);
  EXPECT_EQ(prefsFile_.writes, 3);  // an idle frame writes nothing
}

TEST_F(PrefsSystemTest, SaveWritesAtOnce) {
  PlayerPrefs::SetInt("coins", 9);
  EXPECT_EQ(prefsFile_.writes, 0);
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(StoredInt("coins"), 9);
}

TEST_F(PrefsSystemTest, PauseQuitAndShutdownWriteWhatIsPending) {
  engine::CreateObject("counter").AddComponent<CoinCounter>();
  PlayerPrefs::SetInt("coins", 4);
  // A paused game may be killed without another frame: what the pause callbacks wrote counts too.
  engine().SetApplicationPaused(true);
  EXPECT_EQ(StoredInt("coins"), 4);
  EXPECT_EQ(StoredInt("pausedAt"), 4);

  PlayerPrefs::SetInt("coins", 5);
  engine().Quit();
  EXPECT_EQ(StoredInt("coins"), 5);

  PlayerPrefs::SetInt("coins", 6);
  engine_.reset();
  EXPECT_EQ(StoredInt("coins"), 6);
}

TEST_F(PrefsSystemTest, WhatObjectsSaveWhileTheEngineShutsDownIsKept) {
  engine::CreateObject("saver").AddComponent<SaveOnDestroy>();
  StepFrames(1);
  engine_.reset();
  EXPECT_EQ(StoredInt("destroyed"), 1);
}

TEST_F(PrefsSystemTest, PreferencesSurviveARelaunch) {
  PlayerPrefs::SetString("name", "Rider");
  PlayerPrefs::SetFloat("volume", 0.5f);
  StepFrames(1);
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Rider");
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
  PlayerPrefs::DeleteKey("name");
  EXPECT_FALSE(PlayerPrefs::HasKey("name"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
}

TEST_F(PrefsSystemTest, ReplacingTheStoreWritesTheOldOneFirst) {
  PlayerPrefs::SetInt("coins", 2);
  engine::PrefsMemoryFile other;
  engine().GetSystem<engine::PrefsSystem>()->Replace(engine::PrefsStore::InMemory(&other));
  EXPECT_EQ(StoredInt("coins"), 2);
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
  engine_.reset();  // `other` dies with this scope; the engine must go first
}

TEST(PlayerPrefsWithoutStore, AnEngineWithoutStoreGetsAMemoryStoreAndAnError) {
  engine::Log::ClearCapture();
  engine::Engine engine;
  PlayerPrefs::SetInt("coins", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);
  EXPECT_NE(engine.GetSystem<engine::PrefsSystem>(), nullptr);
}

TEST(PlayerPrefsWithoutStore, NoEngineReadsDefaultsAndKeepsNothing) {
  engine::Log::ClearCapture();
  PlayerPrefs::SetInt("coins", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("coins", 7), 7);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "no engine"));
}

}  // namespace
