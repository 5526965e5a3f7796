/*
 * Exercises the typed key-value store, both in memory and backed by a folder. Setters change
 * entries and mark the store dirty, Flush writes the entries out as one JSON file, and opening the
 * same folder again decodes them. The in-memory tests look at types, keys and write counts, while
 * the folder tests open a second store or read the file to see what reached the disk, also after a
 * failed write. Tests that look at the log clear its capture first, so that messages from earlier
 * tests do not count.
 */
#include "engine/prefs/prefs_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/core/log.h"
#include "temp_folder.h"

namespace {

using engine::PrefsStore;
using engine::PrefsType;
using prefs_testing::TempFolder;

// Uses EXPECT because the ASSERT macros can only return from void functions; a failed open is
// reported with the store's own error text.
std::unique_ptr<PrefsStore> Open(const TempFolder& folder) {
  std::string error;
  auto store = PrefsStore::OpenFolder(folder.path(), {}, error);
  EXPECT_TRUE(store) << error;
  return store;
}

TEST(PrefsStore, TypedEntriesReadBackAndOtherTypesReadAsTheDefault) {
  auto store = PrefsStore::InMemory();
  store->SetInt("coins", 120);
  store->SetFloat("volume", 0.25f);
  store->SetString("name", "Rider");

  EXPECT_EQ(store->GetInt("coins"), 120);
  EXPECT_EQ(store->GetFloat("volume"), 0.25f);
  EXPECT_EQ(store->GetString("name"), "Rider");
  EXPECT_EQ(store->TypeOf("volume"), PrefsType::Float);

  // A read of the wrong type does not convert and does not overwrite.
  EXPECT_EQ(store->GetInt("name", 7), 7);
  EXPECT_EQ(store->GetString("coins", "none"), "none");
  EXPECT_EQ(store->GetFloat("coins", -1.0f), -1.0f);
  EXPECT_EQ(store->GetInt("absent", 3), 3);
  EXPECT_EQ(store->TypeOf("coins"), PrefsType::Int);

  // Setting another type replaces the entry.
  store->SetString("coins", "many");
  EXPECT_EQ(store->TypeOf("coins"), PrefsType::String);
}

TEST(PrefsStore, HasDeleteAndDeleteAll) {
  auto store = PrefsStore::InMemory();
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  EXPECT_TRUE(store->HasKey("a"));
  EXPECT_TRUE(store->DeleteKey("a"));
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_FALSE(store->DeleteKey("a"));
  store->DeleteAll();
  EXPECT_TRUE(store->entries().empty());
}

TEST(PrefsStore, OnlyRealChangesMakeTheStoreDirty) {
  // Declared before the store, so it is destroyed after the store that was given its address.
  engine::PrefsMemoryFile file;
  auto store = PrefsStore::InMemory(&file);
  store->SetInt("a", 1);
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(file.writes, 1);

  // Same key, type and value as what was just flushed, and then a key that does not exist: neither
  // counts as a change, so the second Flush succeeds without raising the write count above 1.
  store->SetInt("a", 1);
  store->DeleteKey("missing");
  EXPECT_FALSE(store->dirty());
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(file.writes, 1);

  // NaN equals itself here, or a NaN would be rewritten on every set.
  store->SetFloat("f", std::numeric_limits<float>::quiet_NaN());
  store->Flush();
  store->SetFloat("f", std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(store->dirty());
  // -0 and 0 are different values.
  store->SetFloat("z", 0.0f);
  store->Flush();
  store->SetFloat("z", -0.0f);
  EXPECT_TRUE(store->dirty());
}

TEST(PrefsStore, RefusesKeysThatAreNotUtf8) {
  engine::Log::ClearCapture();
  auto store = PrefsStore::InMemory();
  EXPECT_FALSE(store->SetInt("bad\xff", 1));
  EXPECT_FALSE(store->HasKey("bad\xff"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "UTF-8"));
}

TEST(PrefsStore, EveryValueSurvivesAReopen) {
  TempFolder folder;
  // The explicit length keeps the bytes after the embedded zero, which would otherwise end the
  // text.
  const std::string binary("\xff\x00\xc3(abc\x80", 8);
  const std::string unicode = "Fahrer \xc3\xa9\xe2\x82\xac \"quoted\"\n\ttab";
  {
    // The block destroys the first store before the second opens, so the values below can only
    // come from the file.
    auto store = Open(folder);
    store->SetInt("min", std::numeric_limits<std::int32_t>::min());
    store->SetInt("max", std::numeric_limits<std::int32_t>::max());
    store->SetFloat("tenth", 0.1f);
    store->SetFloat("big", std::numeric_limits<float>::max());
    // The smallest float above zero; rounding it to zero on the way through text would show here.
    store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    store->SetFloat("inf", std::numeric_limits<float>::infinity());
    store->SetFloat("-inf", -std::numeric_limits<float>::infinity());
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store->SetString("binary", binary);
    store->SetString("unicode", unicode);
    store->SetString("", "empty key");
    store->SetString("empty", "");
    ASSERT_TRUE(store->Flush());
  }
  auto store = Open(folder);
  EXPECT_EQ(store->GetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store->GetInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(store->GetFloat("tenth"), 0.1f);
  EXPECT_EQ(store->GetFloat("big"), std::numeric_limits<float>::max());
  EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(store->GetFloat("inf"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(store->GetFloat("-inf"), -std::numeric_limits<float>::infinity());
  // NaN never compares equal with ==, so it needs its own check.
  EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
  EXPECT_EQ(store->GetString("binary"), binary);
  EXPECT_EQ(store->GetString("unicode"), unicode);
  EXPECT_EQ(store->GetString(""), "empty key");
  // Presence is what matters here: the key must be stored even though its value is empty.
  EXPECT_TRUE(store->HasKey("empty"));
  // Seven more entries than the five strings and infinities would suggest is easy to miscount:
  // min, max, five ordinary or infinite floats, nan, and four strings make 12, the empty key
  // included.
  EXPECT_EQ(store->entries().size(), 12u);
  // Loading entries from the file does not count as changing them.
  EXPECT_FALSE(store->dirty());
}

TEST(PrefsStore, FloatsReadBackBitForBit) {
  // The file holds the shortest text of each float; it must always read back as the same float.
  std::mt19937 rng(1234);
  // Random bit patterns reach very small, very large and negative floats that evenly spread
  // numbers would miss. The fixed seed gives the same values on every run.
  std::vector<float> values;
  for (int i = 0; i < 2000; ++i) {
    std::uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    // Drops NaN and infinities, which have all exponent bits set: 1 pattern in 256, so about 8 of
    // the 2000. EveryValueSurvivesAReopen covers those.
    if (std::isfinite(f)) values.push_back(f);
  }
  engine::PrefsEntries entries;
  for (std::size_t i = 0; i < values.size(); ++i) entries["f" + std::to_string(i)] = values[i];
  const auto decoded = engine::DecodePrefs(engine::EncodePrefs(entries));
  ASSERT_TRUE(decoded.readable);
  ASSERT_TRUE(decoded.problems.empty());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const float back = std::get<float>(decoded.entries.at("f" + std::to_string(i)));
    // Compares bytes because == would let -0 pass for 0.
    EXPECT_EQ(std::memcmp(&back, &values[i], sizeof back), 0) << values[i];
  }
}

TEST(PrefsStore, FileIsReadableJsonWithTypedEntries) {
  TempFolder folder;
  auto store = Open(folder);
  store->SetInt("setting-bgm", 1);
  store->SetFloat("volume", 0.75f);
  store->SetString("PlayerData", "{\"currentStage\":1}");
  ASSERT_TRUE(store->Flush());
  // Compares the whole text, so a change in spacing, order or escaping fails here. Entries come
  // out ordered by key and not by when they were set: PlayerData was set last but stands first, as
  // capitals sort before small letters.
  EXPECT_EQ(prefs_testing::ReadFile(folder / "prefs.json"),
            "{\n"
            "  \"format\": \"skywheel-prefs\",\n"
            "  \"version\": 1,\n"
            "  \"entries\": {\n"
            "    \"PlayerData\": {\"type\": \"string\", \"value\": \"{\\\"currentStage\\\":1}\"},\n"
            "    \"setting-bgm\": {\"type\": \"int\", \"value\": 1},\n"
            "    \"volume\": {\"type\": \"float\", \"value\": 0.75}\n"
            "  }\n"
            "}\n");
  // Nothing is left beside it but the writers' lock.
  EXPECT_EQ(prefs_testing::FileNames(folder.path()), (std::vector<std::string>{"prefs.json", "prefs.json.lock"}));
}

TEST(PrefsStore, OpeningCreatesTheFolderAndRefusesAFile) {
  TempFolder folder;
  std::string error;
  // Neither "a" nor "a/b" exists yet, so opening has to create both levels.
  auto store = PrefsStore::OpenFolder(folder / "a/b", {}, error);
  ASSERT_TRUE(store) << error;
  store->SetInt("x", 1);
  EXPECT_TRUE(store->Flush());
  EXPECT_TRUE(std::filesystem::exists(folder / "a/b/prefs.json"));

  prefs_testing::WriteFile(folder / "plain", "x");
  EXPECT_FALSE(PrefsStore::OpenFolder(folder / "plain", {}, error));
  // The message must name the path that was refused.
  EXPECT_NE(error.find("plain"), std::string::npos);
}

TEST(PrefsStore, FailedWriteKeepsChangesAndRetriesOnlyWhenAsked) {
  TempFolder folder;
  const auto sub = folder / "data";
  std::string error;
  auto store = PrefsStore::OpenFolder(sub, {}, error);
  ASSERT_TRUE(store);
  // Taking the folder away under an open store makes the next write fail, even for a user whom
  // file permissions would not stop.
  std::filesystem::remove_all(sub);
  engine::Log::ClearCapture();

  store->SetInt("coins", 5);
  EXPECT_FALSE(store->Flush());
  EXPECT_TRUE(store->dirty());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, sub.string()));
  // The end-of-frame flush does not hammer a failing disk...
  EXPECT_FALSE(store->FlushIfChanged());
  // Still the one error from the explicit Flush: FlushIfChanged returned false without trying, or
  // at least reporting, a second time.
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);

  // ...but an explicit flush (pause, quit) tries again.
  std::filesystem::create_directories(sub);
  EXPECT_TRUE(store->Flush());
  EXPECT_FALSE(store->dirty());
  std::string reopenError;
  // Read through a fresh store, so the value is known to be in the file and not just in memory.
  EXPECT_EQ(PrefsStore::OpenFolder(sub, {}, reopenError)->GetInt("coins"), 5);
}

TEST(PrefsStore, AStoreTooBigToReadBackIsNeverWritten) {
  TempFolder folder;
  auto store = Open(folder);
  store->SetInt("coins", 1);
  ASSERT_TRUE(store->Flush());
  // 17 << 20 is 17,825,792 bytes, more than the store agrees to write. The refusal has to come
  // before the file is touched, as the next check finds the earlier coins value still there.
  store->SetString("huge", std::string(17u << 20, 'x'));
  EXPECT_FALSE(store->Flush());
  EXPECT_EQ(Open(folder)->GetInt("coins"), 1);
  // The refused entry stays in memory and blocks each flush until it is removed; then saving works
  // again.
  store->DeleteKey("huge");
  EXPECT_TRUE(store->Flush());
}

}  // namespace
