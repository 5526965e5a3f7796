/*
 * Runs the preference commands in process, each test against its own temporary folder, and checks
 * exit code, stdout, stderr and what ends up stored. Run captures both streams around one command.
 * Store then opens the same folder afresh and read-only, so stored values are judged by the store
 * and not by what the command printed. The table of bad calls shares one parameterised test that
 * compares the entries before and after. One test enters through RunCommandLine instead, since
 * words that begin with '-' matter only to the parsing done there.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "app/commands.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace {

struct Result {
  int code;
  std::string out;
  std::string err;
};

class PrefsCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "skywheel-cli-XXXXXX").string();
    // mkdtemp swaps the six X's for a unique suffix in the string itself, so pattern holds the
    // real path only after this call. That is why it gets a writable buffer and why folder_ is set
    // afterwards.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    folder_ = pattern;
    options_.dataDir = folder_.string();
    // The captured log is static, not part of the fixture, so it is emptied here to keep earlier
    // tests' lines out of this one.
    engine::Log::ClearCapture();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Runs one command and hands back all that it produced. The stream capture allows one capture
  // per stream at a time, so calls must follow one another and cannot nest.
  Result Run(std::vector<std::string> args) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = skywheel::RunPrefsCommand(args, options_);
    // The capture works on the file descriptors, so text still waiting in stdio's buffers has to
    // be pushed out before the captured text is read.
    std::fflush(stdout);
    std::fflush(stderr);
    Result r{code, ::testing::internal::GetCapturedStdout(), ::testing::internal::GetCapturedStderr()};
    return r;
  }
  // Opens the folder anew on every call, so a check sees what the last command left on disk. The
  // returned store belongs to the caller; in Store()->X() it lives only until the end of that
  // statement, so keep it in a variable when using it longer.
  std::unique_ptr<engine::PrefsStore> Store() {
    std::string error;
    return engine::PrefsStore::OpenFolder(folder_, {.readOnly = true}, error);
  }

  std::filesystem::path folder_;
  skywheel::CommonOptions options_;
};

TEST_F(PrefsCommandTest, SetGetListDeleteReset) {
  EXPECT_EQ(Run({"list"}).out, "no preferences stored in " + (folder_ / "prefs.json").string() + "\n");

  EXPECT_EQ(Run({"set", "setting-bgm", "int", "0"}).code, 0);
  EXPECT_EQ(Run({"set", "volume", "float", "0.25"}).code, 0);
  EXPECT_EQ(Run({"set", "PlayerData", "string", "{\"currentStage\":7}"}).code, 0);
  // An empty string is a legal value of type string, while the table of bad calls shows that an
  // empty int is refused.
  EXPECT_EQ(Run({"set", "name", "string", ""}).code, 0);

  // The fallback of -1 tells a stored 0 from a missing entry; with a fallback of 0 this check
  // would pass either way.
  EXPECT_EQ(Store()->GetInt("setting-bgm", -1), 0);
  EXPECT_EQ(Store()->GetFloat("volume"), 0.25f);

  const Result get = Run({"get", "PlayerData"});
  EXPECT_EQ(get.code, 0);
  EXPECT_EQ(get.out, "{\"currentStage\":7}\n");

  // Rows come in byte order of their keys, not in the order they were set: capital P sorts before
  // the small letters. Strings are quoted and escaped here, whereas get printed the same value
  // raw.
  EXPECT_EQ(Run({"list"}).out,
            "\"PlayerData\"\tstring\t\"{\\\"currentStage\\\":7}\"\n"
            "\"name\"\tstring\t\"\"\n"
            "\"setting-bgm\"\tint\t0\n"
            "\"volume\"\tfloat\t0.25\n");

  EXPECT_EQ(Run({"delete", "name"}).code, 0);
  EXPECT_FALSE(Store()->HasKey("name"));

  const Result reset = Run({"reset"});
  EXPECT_EQ(reset.code, 0);
  // Four entries were set and one was deleted, which leaves three to remove.
  EXPECT_EQ(reset.out, "removed 3 preferences\n");
  EXPECT_TRUE(Store()->entries().empty());
}

TEST_F(PrefsCommandTest, ChangingTheTypeOfAnEntrySaysSo) {
  ASSERT_EQ(Run({"set", "coins", "int", "5"}).code, 0);
  const Result r = Run({"set", "coins", "string", "five"});
  EXPECT_EQ(r.code, 0);
  // The change of type succeeds with exit code 0; the remark goes to stderr so that stdout stays
  // free for results.
  EXPECT_NE(r.err.find("was a int, now a string"), std::string::npos) << r.err;
  EXPECT_EQ(Store()->GetString("coins"), "five");
}

struct BadCall {
  // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
  // only letters, digits or underscores.
  const char* name;
  std::vector<std::string> args;
  const char* message;  // a part of what stderr must say
};

// Takes the temporary folder, Run and Store from the fixture, and the table row from the parameter
// interface.
class PrefsCommandErrors : public PrefsCommandTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(PrefsCommandErrors, AreUserErrorsThatChangeNothing) {
  // Most rows of the table aim at this very key, so a refused command that still wrote or dropped
  // something would show in the comparison below.
  ASSERT_EQ(Run({"set", "keep", "int", "1"}).code, 0);
  // Plain auto makes a copy, which is needed because the temporary store is gone after this
  // statement.
  const auto before = Store()->entries();

  const Result r = Run(GetParam().args);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Store()->entries(), before);
}

// Several rows sit just past a limit. 2147483648 is one more than the largest 32-bit int, 1e39
// fits a double but not a float, whose largest value is about 3.4e38, and the byte 0xFF occurs in
// no valid UTF-8 text. The lambda at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, PrefsCommandErrors,
    ::testing::Values(BadCall{"NoSubcommand", {}, "missing subcommand"},
                      BadCall{"UnknownSubcommand", {"wipe"}, "unknown subcommand 'wipe'"},
                      BadCall{"GetUnknownKey", {"get", "nothing"}, "no preference \"nothing\""},
                      BadCall{"DeleteUnknownKey", {"delete", "nothing"}, "no preference \"nothing\""},
                      BadCall{"GetWithoutKey", {"get"}, "missing arguments"},
                      BadCall{"ListWithExtra", {"list", "x"}, "too many arguments"},
                      BadCall{"SetWithoutValue", {"set", "k", "int"}, "missing arguments"},
                      BadCall{"SetTooMany", {"set", "k", "int", "1", "2"}, "too many arguments"},
                      BadCall{"UnknownType", {"set", "keep", "bool", "true"}, "unknown type 'bool'"},
                      BadCall{"IntWithText", {"set", "keep", "int", "ten"}, "not a whole number"},
                      BadCall{"IntWithFraction", {"set", "keep", "int", "1.5"}, "not a whole number"},
                      BadCall{"IntEmpty", {"set", "keep", "int", ""}, "not a whole number"},
                      BadCall{"IntTooBig", {"set", "keep", "int", "2147483648"}, "not a whole number"},
                      BadCall{"IntTrailing", {"set", "keep", "int", "5 "}, "not a whole number"},
                      BadCall{"IntTwoSigns", {"set", "keep", "int", "+-5"}, "not a whole number"},
                      BadCall{"FloatWithText", {"set", "keep", "float", "fast"}, "not a finite number"},
                      BadCall{"FloatOverflow", {"set", "keep", "float", "1e39"}, "not a finite number"},
                      BadCall{"FloatInfinite", {"set", "keep", "float", "inf"}, "not a finite number"},
                      BadCall{"FloatNan", {"set", "keep", "float", "nan"}, "not a finite number"},
                      BadCall{"FloatLeadingSpace", {"set", "keep", "float", " 1"}, "not a finite number"},
                      BadCall{"KeyNotUtf8", {"set", "bad\xff", "int", "1"}, "not valid UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsCommandTest, NumbersAcceptTheirUsualForms) {
  // The lowest 32-bit int has no positive counterpart, so a parser that read the digits into an
  // int and negated them later would fail here.
  EXPECT_EQ(Run({"set", "a", "int", "-2147483648"}).code, 0);
  EXPECT_EQ(Run({"set", "b", "int", "+7"}).code, 0);
  EXPECT_EQ(Run({"set", "c", "float", "-2e3"}).code, 0);
  auto store = Store();
  EXPECT_EQ(store->GetInt("a"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store->GetInt("b"), 7);
  EXPECT_EQ(store->GetFloat("c"), -2000.0f);
}

// Through the whole command line, where a leading '-' could be taken for an option.
TEST_F(PrefsCommandTest, NegativeValuesAndDoubleDashPassTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    engine::PrefsValue stored;
  };
  const Case cases[] = {
      {{"prefs", "set", "i", "int", "-5"}, std::int32_t{-5}},
      {{"prefs", "set", "f", "float", "-2e3"}, -2000.0f},
      {{"prefs", "set", "z", "float", "-0.0"}, -0.0f},
      {{"prefs", "set", "d", "float", "-.5"}, -0.5f},
      {{"--", "prefs", "set", "--s", "string", "-x"}, std::string("-x")},
      {{"prefs", "set", "--", "t", "string", "--help"}, std::string("--help")},
  };
  for (const auto& c : cases) {
    // All words are in place before their addresses are taken, because a growing vector would move
    // the strings and leave argv dangling.
    std::vector<std::string> words{"skywheel", "--data-dir", folder_.string()};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    ::testing::internal::CaptureStderr();
    const int code = skywheel::RunCommandLine(static_cast<int>(argv.size()), argv.data());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << c.args.back() << ": " << err;
  }
  auto store = Store();
  for (const auto& c : cases) {
    // Every row ends in key, type and value, so the key is third from the end wherever a "--"
    // stands. In the last row, with six words, that is index 3, "t".
    const std::string& key = c.args[c.args.size() - 3];
    ASSERT_NE(store->Find(key), nullptr) << key;
    // Compares the variant's alternative first, so a number saved under the wrong type is reported
    // as such.
    EXPECT_EQ(store->Find(key)->index(), c.stored.index()) << key;
    if (const auto* f = std::get_if<float>(&c.stored)) {
      // -0.0f == 0.0f is true, so equality alone would not notice a lost sign in the row for z.
      EXPECT_EQ(std::signbit(store->GetFloat(key)), std::signbit(*f)) << key << ": the sign survives";
      EXPECT_EQ(store->GetFloat(key), *f);
    } else {
      EXPECT_EQ(*store->Find(key), c.stored) << key;
    }
  }
  EXPECT_EQ(Run({"get", "z"}).out.find("-0.0") != std::string::npos, true) << Run({"get", "z"}).out;
}

TEST_F(PrefsCommandTest, ReadingABadFileLeavesItWhereItIs) {
  { std::ofstream(folder_ / "prefs.json") << "not json"; }
  const Result list = Run({"list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_NE(list.err.find("unreadable"), std::string::npos);
  // One directory entry means that listing neither renamed the bad file nor wrote another beside
  // it.
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);

  // A change does set it aside first, so the old content is still there to rescue.
  EXPECT_EQ(Run({"set", "coins", "int", "1"}).code, 0);
  // Looks for the old content under any name, so the test does not depend on how the set-aside
  // file is called.
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder_)) {
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    kept += text.str() == "not json";
  }
  EXPECT_EQ(kept, 1);
}

TEST_F(PrefsCommandTest, AFileInPlaceOfTheDataFolderIsAUserError) {
  { std::ofstream(folder_ / "file") << "x"; }
  // Only the option is redirected; folder_ still names the temporary folder, so TearDown removes
  // everything.
  options_.dataDir = (folder_ / "file").string();
  const Result r = Run({"set", "a", "int", "1"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("file"), std::string::npos);
}

}  // namespace
