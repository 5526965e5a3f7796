/*
 * Checks how the player's record travels between memory and the preferences, where it lies as one
 * JSON string under the manager's key. Most tests put a stored value in place first, then call
 * `StartRealMode`, which loads it, and read the outcome through `GetInstance`; the order matters
 * because the load has already happened when `StartRealMode` returns. Values that cannot be read
 * as a record are moved to a `.corrupt` key and replaced by a fresh one, while numbers merely out
 * of range are clamped with a warning. The tests share the preferences, the current manager and
 * the captured log, so those that loop over cases clear the stored entries and the log between
 * them.
 */
#include "game/data/player_data_manager.h"

#include <gtest/gtest.h>

#include "engine/prefs/preferences.h"
#include "engine/prefs/prefs_store.h"
#include "support/test_world.h"

namespace {

using engine::Preferences;

// Compared as text, so the order of the members and the lack of spaces count as well as the
// values.
constexpr const char* kFresh = "{\"currentStage\":1,\"numberOfCoins\":0,\"noAds\":false}";

class PlayerDataTest : public testing_support::TestWorld {
 protected:
  // Counts how often `OnSave` fires during `action` alone. The subscription holds a reference to
  // the local `count`, so it must be disposed before the function returns.
  int CountSaves(PlayerDataManager& manager, void (*action)(PlayerDataManager&)) {
    int count = 0;
    auto subscription = manager.OnSave().Subscribe([&] { ++count; });
    action(manager);
    subscription.Dispose();
    return count;
  }
};

TEST_F(PlayerDataTest, FirstStartStoresAFreshRecord) {
  PlayerDataManagerReference::StartRealMode();
  auto& manager = PlayerDataManagerReference::GetInstance();
  EXPECT_EQ(manager.GetSaveKey(), "PlayerData");
  EXPECT_EQ(Preferences::GetString("PlayerData"), kFresh);
  EXPECT_EQ(manager.data, PlayerTransaction());
  EXPECT_EQ(manager.data.currentStage, 1);

  // A load that had to make the record tells twice: once from its save, once at its end.
  Preferences::DeleteKey("PlayerData");
  EXPECT_EQ(CountSaves(manager, [](PlayerDataManager& m) { m.Load(); }), 2);
  // The record exists by now, so only the notice at the end of the load remains.
  EXPECT_EQ(CountSaves(manager, [](PlayerDataManager& m) { m.Load(); }), 1);
  EXPECT_EQ(CountSaves(manager, [](PlayerDataManager& m) { m.Save(); }), 1);
}

TEST_F(PlayerDataTest, AStoredRecordLoadsAndAWinIsSaved) {
  Preferences::SetString("PlayerData", "{\"currentStage\":7,\"numberOfCoins\":120,\"noAds\":true}");
  PlayerDataManagerReference::StartRealMode();
  auto& manager = PlayerDataManagerReference::GetInstance();
  EXPECT_EQ(manager.data.currentStage, 7);
  EXPECT_EQ(manager.data.numberOfCoins, 120);
  EXPECT_TRUE(manager.data.noAds);

  // Changing `data` touches memory only; the stored text follows when `Save` writes the whole
  // record, here 7 + 1 and 120 + 100.
  manager.data.currentStage += 1;
  manager.data.numberOfCoins += 100;
  manager.Save();
  EXPECT_EQ(Preferences::GetString("PlayerData"),
            "{\"currentStage\":8,\"numberOfCoins\":220,\"noAds\":true}");
}

TEST_F(PlayerDataTest, TheRecordSurvivesARelaunch) {
  PlayerDataManagerReference::StartRealMode();
  PlayerDataManagerReference::GetInstance().data.numberOfCoins = 55;
  PlayerDataManagerReference::GetInstance().Save();
  StepFrames(1);
  Restart();
  // Needed again after the restart, or `GetInstance` would hand out a manager on the
  // `TestSaveData` key and the 55 coins would not be seen.
  PlayerDataManagerReference::StartRealMode();
  EXPECT_EQ(PlayerDataManagerReference::GetInstance().data.numberOfCoins, 55);
}

TEST_F(PlayerDataTest, MissingMembersKeepTheirDefaults) {
  // `currentStage` is absent and falls back to 1, and the unknown `extra` is ignored; neither
  // makes the record corrupt.
  Preferences::SetString("PlayerData", "{\"numberOfCoins\":5,\"extra\":[1]}");
  PlayerDataManagerReference::StartRealMode();
  const auto& data = PlayerDataManagerReference::GetInstance().data;
  EXPECT_EQ(data.currentStage, 1);
  EXPECT_EQ(data.numberOfCoins, 5);
  EXPECT_FALSE(Preferences::HasKey("PlayerData.corrupt"));
}

TEST_F(PlayerDataTest, DeleteResetsToAFreshRecordAtOnce) {
  Preferences::SetString("PlayerData", "{\"currentStage\":4,\"numberOfCoins\":10,\"noAds\":false}");
  PlayerDataManagerReference::StartRealMode();
  auto& manager = PlayerDataManagerReference::GetInstance();
  // Resets both the memory and the stored entry, with no `Save` or `Load` needed after it.
  manager.Delete();
  EXPECT_EQ(manager.data, PlayerTransaction());
  EXPECT_EQ(Preferences::GetString("PlayerData"), kFresh);
}

TEST_F(PlayerDataTest, BeforeRealModeATestManagerStartsFresh) {
  // A stored stage 9 that must not be picked up: outside real mode the manager overwrites its
  // entry with a fresh record instead of loading it.
  Preferences::SetString("TestSaveData", "{\"currentStage\":9,\"numberOfCoins\":1,\"noAds\":false}");
  PlayerDataManager& test = PlayerDataManagerReference::GetInstance();
  EXPECT_EQ(test.GetSaveKey(), "TestSaveData");
  EXPECT_EQ(test.data, PlayerTransaction());
  EXPECT_EQ(Preferences::GetString("TestSaveData"), kFresh);
  // Repeated calls give the same manager, not a new one each time.
  EXPECT_EQ(&PlayerDataManagerReference::GetInstance(), &test);

  PlayerDataManagerReference::StartRealMode();
  EXPECT_EQ(PlayerDataManagerReference::GetInstance().GetSaveKey(), "PlayerData");
  // The kept test manager is still alive and still writes under its own key.
  test.data.numberOfCoins = 3;
  test.Save();
  EXPECT_EQ(Preferences::GetString("TestSaveData"),
            "{\"currentStage\":1,\"numberOfCoins\":3,\"noAds\":false}");
  // The save through the kept reference must not leak into the real record.
  EXPECT_EQ(Preferences::GetString("PlayerData"), kFresh);
}

TEST_F(PlayerDataTest, ANewEngineStartsWithoutAManager) {
  PlayerDataManagerReference::StartRealMode();
  // Real mode does not outlive the engine: the next `GetInstance` falls back to the test key.
  Restart();
  EXPECT_EQ(PlayerDataManagerReference::GetInstance().GetSaveKey(), "TestSaveData");
}

TEST_F(PlayerDataTest, RealManagerFactoryLoads) {
  Preferences::SetString("PlayerData", "{\"currentStage\":3}");
  // The factory returns a manager that has already loaded, so no `Load` is called here.
  auto manager = RealPlayerDataManager::Instance();
  EXPECT_EQ(manager->data.currentStage, 3);
}

class CorruptPlayerData : public PlayerDataTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorruptPlayerData, IsKeptAsideBeforeAFreshRecordReplacesIt) {
  Preferences::SetString("PlayerData", GetParam());
  PlayerDataManagerReference::StartRealMode();
  EXPECT_EQ(PlayerDataManagerReference::GetInstance().data, PlayerTransaction());
  EXPECT_EQ(Preferences::GetString("PlayerData"), kFresh);
  // The copy holds the original text unchanged, so nothing of the player's entry is lost when the
  // fresh record takes its place.
  EXPECT_EQ(Preferences::GetString("PlayerData.corrupt"), GetParam());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "PlayerData.corrupt"));
}

// Three sorts of damage: text that does not parse, valid JSON that is not an object, and members
// of the wrong type. A fraction such as 2.5 is no stage, and a null member is corrupt where a
// missing one just takes its default.
INSTANTIATE_TEST_SUITE_P(Table, CorruptPlayerData,
                         ::testing::Values("not json", "{\"currentStage\":", "[1,2]", "null", "7",
                                           "{\"currentStage\":\"7\"}", "{\"currentStage\":2.5}",
                                           "{\"numberOfCoins\":null}", "{\"noAds\":1}",
                                           "{\"noAds\":\"true\"}"));

TEST_F(PlayerDataTest, AnEntryOfAnotherKindIsKeptAsideAsItIs) {
  struct Case {
    engine::PrefsValue stored;
    // The word the error must contain to name the type that was found.
    const char* kind;
  };
  const Case cases[] = {{std::int32_t{42}, "int"}, {2.5f, "float"}};
  for (const auto& c : cases) {
    // Without these two resets the second case could pass on the copy and the error left by the
    // first.
    Preferences::DeleteAll();
    engine::Log::ClearCapture();
    Preferences::Store()->Set("PlayerData", c.stored);
    PlayerDataManagerReference::StartRealMode();
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(Preferences::GetString("PlayerData"), kFresh);
    // An ASSERT, because the next line dereferences the result.
    ASSERT_NE(Preferences::Store()->Find("PlayerData.corrupt"), nullptr);
    // Compared as a `PrefsValue`, not as text: the entry is kept as the number it was.
    EXPECT_EQ(*Preferences::Store()->Find("PlayerData.corrupt"), c.stored);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "PlayerData.corrupt"));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, c.kind));
  }
}

TEST_F(PlayerDataTest, ASecondCorruptionKeepsTheFirstCopy) {
  Preferences::SetString("PlayerData", "first");
  PlayerDataManagerReference::StartRealMode();
  Preferences::SetString("PlayerData", "second");
  // Loads again on the live manager. The `.corrupt` key is taken by "first", so "second" goes to
  // `.corrupt.2` rather than over it.
  PlayerDataManagerReference::GetInstance().Load();
  EXPECT_EQ(Preferences::GetString("PlayerData.corrupt"), "first");
  EXPECT_EQ(Preferences::GetString("PlayerData.corrupt.2"), "second");
}

struct StageCase {
  int stored;
  int loaded;
  bool warns;
};

class StoredStage : public PlayerDataTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StoredStage, BelowOneLoadsAsOneWithAWarning) {
  Preferences::SetString("PlayerData", "{\"currentStage\":" + std::to_string(GetParam().stored) + "}");
  PlayerDataManagerReference::StartRealMode();
  EXPECT_EQ(PlayerDataManagerReference::GetInstance().data.currentStage, GetParam().loaded);
  // Checked both ways: a valid stage must load without the warning.
  EXPECT_EQ(engine::Log::Contains(engine::LogLevel::Warning, "stage"), GetParam().warns);
}

// Covers both sides of the limit at 1 and both ends of int. The lowest int is written as a
// subtraction because the literal 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Table, StoredStage,
                         ::testing::Values(StageCase{0, 1, true}, StageCase{-5, 1, true},
                                           StageCase{-2147483647 - 1, 1, true}, StageCase{1, 1, false},
                                           StageCase{2147483647, 2147483647, false}));

TEST_F(PlayerDataTest, StoredNumbersOutOfRangeAreHeldInRangeWithAWarning) {
  struct Case {
    const char* stored;
    int stage, coins;
    const char* logged;
  };
  // In turn: a stage above int becomes 2147483647; coins at the top of unsigned 64 bits do the
  // same; negative coins that do fit an int become 0; and values one below the lowest int end at
  // stage 1 and 0 coins, not wrapped round to large positive numbers.
  const Case cases[] = {
      {"{\"currentStage\":99999999999,\"numberOfCoins\":7}", 2147483647, 7, "currentStage 99999999999"},
      {"{\"currentStage\":3,\"numberOfCoins\":18446744073709551615}", 3, 2147483647, "numberOfCoins"},
      {"{\"currentStage\":3,\"numberOfCoins\":-2147483596}", 3, 0, "-2147483596 coins"},
      {"{\"currentStage\":-2147483649,\"numberOfCoins\":-2147483649}", 1, 0, "stage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Preferences::DeleteAll();
    engine::Log::ClearCapture();
    Preferences::SetString("PlayerData", c.stored);
    PlayerDataManagerReference::StartRealMode();
    const auto& data = PlayerDataManagerReference::GetInstance().data;
    EXPECT_EQ(data.currentStage, c.stage);
    EXPECT_EQ(data.numberOfCoins, c.coins);
    // Where `logged` holds a number it is the stored one, so the warning must quote what was read
    // and not the clamped result.
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, c.logged));
    EXPECT_FALSE(Preferences::HasKey("PlayerData.corrupt")) << "a number out of range is no corruption";
  }
}

}  // namespace
