/*
 * Checks which folder preferences go to and what happens when that folder cannot be used. The
 * table cases point HOME at a fresh folder and set or unset XDG_DATA_HOME before asking for the
 * default, so the answer depends on the case alone. The other tests cover a folder given
 * explicitly, which is returned as it is, and a path that turns out to be a plain file.
 */
#include "engine/prefs/prefs_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/core/log.h"
#include "temp_folder.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // old_ stays empty when the variable was not set, so the destructor can tell unset, which it
  // restores with unsetenv, from set to empty text.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the text must outlive this object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

struct XdgCase {
  const char* name;
  const char* xdg;       // null: unset
  const char* expected;  // under the temp folder; a leading '@' means under XDG_DATA_HOME
};

class DefaultPrefsFolderTest : public ::testing::TestWithParam<XdgCase> {};

TEST_P(DefaultPrefsFolderTest, FollowsTheUserDataFolderRules) {
  prefs_testing::TempFolder home;
  const std::string xdgAbsolute = (home / "xdg").string();
  ScopedEnv homeEnv("HOME", home.path().c_str());
  // "@abs" stands for a path known only at run time, the temp home plus "/xdg". A null case
  // becomes empty text here, but the next statement still passes null, so unset and empty stay two
  // separate cases.
  const std::string xdg = GetParam().xdg && std::string(GetParam().xdg) == "@abs" ? xdgAbsolute
                          : GetParam().xdg                                        ? GetParam().xdg
                                                                                  : "";
  ScopedEnv xdgEnv("XDG_DATA_HOME", GetParam().xdg ? xdg.c_str() : nullptr);

  const auto folder = engine::DefaultPrefsFolder();
  ASSERT_TRUE(folder);
  // Both sides are resolved first, as the temp folder may itself be reached through a symbolic
  // link.
  EXPECT_EQ(std::filesystem::weakly_canonical(*folder),
            std::filesystem::weakly_canonical(home / GetParam().expected));
  // The temp home starts out empty, so the folder exists only if the call made it.
  EXPECT_TRUE(std::filesystem::is_directory(*folder));
}

INSTANTIATE_TEST_SUITE_P(Table, DefaultPrefsFolderTest,
                         ::testing::Values(XdgCase{"Unset", nullptr, ".local/share/skywheel"},
                                           XdgCase{"Absolute", "@abs", "xdg/skywheel"},
                                           // Invalid values are ignored rather than used as they are.
                                           XdgCase{"Empty", "", ".local/share/skywheel"},
                                           XdgCase{"Relative", "data", ".local/share/skywheel"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResolvePrefsFolder, TheDataDirOptionWins) {
  std::string error;
  EXPECT_EQ(engine::ResolvePrefsFolder("/some/where", error), std::filesystem::path("/some/where"));
}

TEST(OpenPreferenceStore, AnUnusableFolderStillGivesAStoreAndSaysProgressIsNotKept) {
  prefs_testing::TempFolder folder;
  prefs_testing::WriteFile(folder / "file", "x");
  engine::Log::ClearCapture();
  auto store = engine::OpenPreferenceStore((folder / "file").string());
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->path().empty());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "will not be kept"));
}

}  // namespace
