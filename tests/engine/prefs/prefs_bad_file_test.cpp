// Stored data is outside input: no content of the file may crash the store or get lost.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "temp_folder.h"

namespace {

using engine::PrefsStore;
using prefs_testing::TempFolder;

// One damaged input. The name becomes part of the test's name, so it may hold only letters, digits
// and underscores. The content is a whole file in the first suite and just the value of one entry
// in the second; being a std::string, it can carry NUL bytes.
struct BadFile {
  const char* name;
  std::string content;
};

// Nested empty lists: Deep(3) gives [[[]]]. At the depths used below, code that recurses once per
// level could run out of stack.
std::string Deep(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class UnreadablePrefsFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(UnreadablePrefsFile, IsKeptAsideAndTheStoreStartsEmpty) {
  TempFolder folder;
  const std::string content = GetParam().content;
  prefs_testing::WriteFile(folder / "prefs.json", content);
  // Drops messages captured earlier, so the log checks below see only what this open reports.
  engine::Log::ClearCapture();

  std::string error;
  auto store = PrefsStore::OpenFolder(folder.path(), {}, error);
  ASSERT_TRUE(store) << error;
  EXPECT_TRUE(store->entries().empty());
  EXPECT_TRUE(store->writable());
  // An assertion rather than an expectation, because the path is dereferenced from here on.
  ASSERT_TRUE(store->setAside());
  EXPECT_EQ(prefs_testing::ReadFile(*store->setAside()), content);
  EXPECT_EQ(store->setAside()->parent_path(), folder.path());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, (folder / "prefs.json").string()));
  // Matters most for LongFormat, whose format value is 1 << 20 = 1048576 characters: a message
  // quoting it whole would break the limit.
  for (const auto& entry : engine::Log::Captured()) EXPECT_LT(entry.message.size(), 1000u) << "foreign values in short";

  // The store works on, and the kept copy survives the next save.
  store->SetInt("coins", 3);
  // The save writes a new prefs.json. The kept copy has a name of its own in the same folder, so
  // it must still hold the old bytes afterwards, and a second store opened on the folder must read
  // the 3 back from disk.
  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(prefs_testing::ReadFile(*store->setAside()), content);
  EXPECT_EQ(PrefsStore::OpenFolder(folder.path(), {}, error)->GetInt("coins"), 3);
}

// Some cases are broken JSON; others parse but have the wrong shape, a foreign format or a version
// the store refuses, even with an empty entries object. NulBytes and Binary pass their length of
// 16 explicitly, since a string built from the bare literal would stop at the first NUL: NulBytes
// would shrink to the 10 characters before it.
INSTANTIATE_TEST_SUITE_P(
    Fuzz, UnreadablePrefsFile,
    ::testing::Values(
        BadFile{"Empty", ""}, BadFile{"Whitespace", "  \n"}, BadFile{"Truncated", "{\"entries\": {\"a\": {"},
        BadFile{"NotJson", "coins=5"}, BadFile{"Null", "null"}, BadFile{"Array", "[1, 2]"},
        BadFile{"Number", "12"}, BadFile{"NoEntries", "{\"version\": 1}"},
        BadFile{"EntriesNotObject", "{\"entries\": [1]}"}, BadFile{"EntriesNull", "{\"entries\": null}"},
        BadFile{"NewerVersion", "{\"version\": 99, \"entries\": {}}"},
        BadFile{"VersionText", "{\"version\": \"one\", \"entries\": {}}"},
        BadFile{"OtherFormat", "{\"format\": \"photos\", \"entries\": {}}"},
        BadFile{"InvalidUtf8", "{\"entries\": {\"a\": {\"type\": \"string\", \"value\": \"\xff\xfe\"}}}"},
        BadFile{"NulBytes", std::string("{\"entries\"\0: {}}", 16)},
        BadFile{"NumberOverflow", "{\"entries\": {\"a\": {\"type\": \"float\", \"value\": 1e999}}}"},
        BadFile{"HugeNumberLiteral", "{\"entries\": " + std::string(5000, '9') + "}"},
        BadFile{"DeepNesting", "{\"entries\": {\"a\": " + Deep(100000) + "}"},
        BadFile{"DeepFormat", "{\"format\": " + Deep(50000) + ", \"entries\": {}}"},
        BadFile{"DeepVersion", "{\"version\": [" + Deep(50000) + "], \"entries\": {}}"},
        BadFile{"LongFormat", "{\"format\": \"" + std::string(1 << 20, 'x') + "\", \"entries\": {}}"},
        BadFile{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}),
    [](const auto& info) { return std::string(info.param.name); });

class PrefsFileWithBadEntries : public ::testing::TestWithParam<BadFile> {};

TEST_P(PrefsFileWithBadEntries, KeepsTheGoodEntriesAndACopyOfTheFile) {
  TempFolder folder;
  // The parameter is spliced in as the value of "bad", so NoType gives "bad": {"value": 1}. Each
  // parameter is valid JSON by itself, which keeps the file readable as a whole and limits the
  // damage to one entry.
  const std::string content =
      "{\"entries\": {\"good\": {\"type\": \"int\", \"value\": 4}, \"bad\": " + GetParam().content + "}}";
  prefs_testing::WriteFile(folder / "prefs.json", content);
  engine::Log::ClearCapture();

  std::string error;
  auto store = PrefsStore::OpenFolder(folder.path(), {}, error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->GetInt("good"), 4);
  EXPECT_FALSE(store->HasKey("bad"));
  // Losing one entry is logged as a warning that names its key, while an unreadable file is logged
  // as an error.
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "\"bad\""));
  ASSERT_TRUE(store->setAside());
  EXPECT_EQ(prefs_testing::ReadFile(*store->setAside()), content);
  // The original stays until the next save replaces it.
  EXPECT_EQ(prefs_testing::ReadFile(folder / "prefs.json"), content);
}

// The number cases sit on both sides of the limits: 2147483648 is one above the largest 32-bit
// int, -2147483649 one below the smallest, and 18446744073709551616 is 2^64, too big even for an
// unsigned 64-bit integer. 3.4028236e38 fits a double but lies just past the largest float, about
// 3.4028235e38. In the byte lists, 256 and -1 fall outside 0 to 255.
INSTANTIATE_TEST_SUITE_P(
    Fuzz, PrefsFileWithBadEntries,
    ::testing::Values(BadFile{"Null", "null"}, BadFile{"Number", "3"}, BadFile{"NoType", "{\"value\": 1}"},
                      BadFile{"UnknownType", "{\"type\": \"bool\", \"value\": true}"},
                      BadFile{"TypeNotText", "{\"type\": 1, \"value\": 1}"},
                      BadFile{"IntTooBig", "{\"type\": \"int\", \"value\": 2147483648}"},
                      BadFile{"IntTooSmall", "{\"type\": \"int\", \"value\": -2147483649}"},
                      BadFile{"IntHuge", "{\"type\": \"int\", \"value\": 18446744073709551616}"},
                      BadFile{"IntFraction", "{\"type\": \"int\", \"value\": 1.5}"},
                      BadFile{"IntText", "{\"type\": \"int\", \"value\": \"5\"}"},
                      BadFile{"IntNull", "{\"type\": \"int\", \"value\": null}"},
                      BadFile{"FloatTooBig", "{\"type\": \"float\", \"value\": 1e300}"},
                      BadFile{"FloatJustPastTheLargest", "{\"type\": \"float\", \"value\": 3.4028236e38}"},
                      BadFile{"FloatText", "{\"type\": \"float\", \"value\": \"fast\"}"},
                      BadFile{"FloatBool", "{\"type\": \"float\", \"value\": true}"},
                      BadFile{"StringNumber", "{\"type\": \"string\", \"value\": 5}"},
                      BadFile{"StringMissing", "{\"type\": \"string\"}"},
                      BadFile{"BytesOutOfRange", "{\"type\": \"string\", \"bytes\": [65, 256]}"},
                      BadFile{"BytesNegative", "{\"type\": \"string\", \"bytes\": [-1]}"},
                      BadFile{"BytesNotList", "{\"type\": \"string\", \"bytes\": \"AQ==\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsBadFile, ReadOnlyOpenReportsButLeavesTheFileAlone) {
  TempFolder folder;
  prefs_testing::WriteFile(folder / "prefs.json", "garbage");
  std::string error;
  auto store = PrefsStore::OpenFolder(folder.path(), {.readOnly = true}, error);
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->entries().empty());
  // Setting a file aside would change the folder, so a read-only store makes no copy, and the
  // listing shows that no other file appeared either.
  EXPECT_FALSE(store->setAside());
  EXPECT_EQ(prefs_testing::FileNames(folder.path()), std::vector<std::string>{"prefs.json"});
  // The set itself is allowed on a read-only store; it is Flush() that refuses, leaving the bytes
  // on disk as they were.
  store->SetInt("x", 1);
  EXPECT_FALSE(store->Flush());
  EXPECT_EQ(prefs_testing::ReadFile(folder / "prefs.json"), "garbage");
}

TEST(PrefsBadFile, AFolderInPlaceOfTheFileIsSetAsideToo) {
  TempFolder folder;
  // Creates a directory named prefs.json with a child, so the test can tell that the contents
  // moved along with it.
  std::filesystem::create_directories(folder / "prefs.json/inner");
  std::string error;
  auto store = PrefsStore::OpenFolder(folder.path(), {}, error);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->setAside());
  EXPECT_TRUE(std::filesystem::is_directory(*store->setAside() / "inner"));
  store->SetInt("x", 1);
  // Saving works only if the name prefs.json is free again for a regular file.
  EXPECT_TRUE(store->Flush());
}

TEST(PrefsBadFile, RepeatedCorruptionNeverOverwritesAnEarlierCopy) {
  TempFolder folder;
  for (int i = 0; i < 3; ++i) {
    prefs_testing::WriteFile(folder / "prefs.json", "bad " + std::to_string(i));
    std::string error;
    // The store is a temporary that is destroyed at the end of this statement, so each round opens
    // the folder after the previous store has gone.
    ASSERT_TRUE(PrefsStore::OpenFolder(folder.path(), {}, error)->setAside());
  }
  std::vector<std::string> kept;
  for (const auto& name : prefs_testing::FileNames(folder.path())) {
    // The lock file stays behind in the folder and holds no kept data.
    if (name != "prefs.json.lock") kept.push_back(prefs_testing::ReadFile(folder / name));
  }
  // Sorted by content, so the check doesn't depend on how the copies are named. Exactly three
  // texts must remain: a reused name would lose one, and a prefs.json left in place would add a
  // second "bad 2".
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"bad 0", "bad 1", "bad 2"}));
}

}  // namespace
