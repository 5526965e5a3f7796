// PrefsUtil, PrefsUtility and SaveUtil over the test world's in-memory store.
#include <gtest/gtest.h>

#include "engine/prefs/preferences.h"
#include "engine/prefs/prefs_store.h"
#include "game/data/prefs_util.h"
#include "game/data/prefs_utility.h"
#include "game/data/save_util.h"
#include "support/test_world.h"

namespace {

using engine::Preferences;
using engine::PrefsType;

struct Skin {
  std::string name;
  int price = 0;
  bool operator==(const Skin&) const = default;
};
// nlohmann::json finds this function and from_json by argument-dependent lookup, so both have to
// stay in the namespace that declares Skin. Without them the Save and Load templates could not
// convert a Skin.
void to_json(nlohmann::json& j, const Skin& s) { j = {{"name", s.name}, {"price", s.price}}; }
// at() throws when a member is missing or the value is not an object, so wrong data ends as a
// failed conversion and not as a half-filled Skin.
void from_json(const nlohmann::json& j, Skin& s) {
  j.at("name").get_to(s.name);
  j.at("price").get_to(s.price);
}

class PrefsHelpers : public testing_support::TestWorld {
 protected:
  // Goes past the helpers to the store itself, so a test sees the type and the raw text under a
  // key and not what a helper makes of them.
  engine::PrefsStore& store() { return *Preferences::Store(); }
  // Flushed entries, as the next launch would read them.
  engine::PrefsEntries Stored() {
    // The second store opens on a copy, so nothing it does can reach prefsFile_ or its write
    // count. Changes that the live store still holds back are missing from the result, which is
    // how the tests tell a flushed value from a pending one.
    engine::PrefsMemoryFile copy = prefsFile_;
    return engine::PrefsStore::InMemory(&copy)->entries();
  }
};

// --- PrefsUtil ---

TEST_F(PrefsHelpers, PrefsUtilStoresTheDefaultOnFirstReadOnly) {
  EXPECT_EQ(PrefsUtil::GetInt("lives", 5), 5);
  EXPECT_EQ(store().TypeOf("lives"), PrefsType::Int);
  // A different default is passed on purpose: 5 can come back only because the first read stored
  // it.
  EXPECT_EQ(PrefsUtil::GetInt("lives", 9), 5);

  EXPECT_EQ(PrefsUtil::GetFloat("speed", 1.5f), 1.5f);
  EXPECT_EQ(PrefsUtil::GetFloat("speed", 2.0f), 1.5f);
  EXPECT_EQ(PrefsUtil::GetString("debuggerMode", ""), "");
  EXPECT_EQ(store().TypeOf("debuggerMode"), PrefsType::String);
  EXPECT_TRUE(PrefsUtil::GetBool("tutorial", true));
  // Booleans have no type of their own in the store. True is kept as the Int 1, so a default of
  // true leaves 1 behind.
  EXPECT_EQ(store().GetInt("tutorial"), 1);
  EXPECT_TRUE(PrefsUtil::GetBool("tutorial", false));

  // None of these asks the store to write.
  EXPECT_EQ(prefsFile_.writes, 0);
  // The four keys stored above reach the file together when the frame ends, which makes one write
  // and not four.
  StepFrames(1);
  EXPECT_EQ(prefsFile_.writes, 1);
}

TEST_F(PrefsHelpers, PrefsUtilBooleansAreTrueOnlyForOne) {
  PrefsUtil::SetBool("a", true);
  PrefsUtil::SetBool("b", false);
  PrefsUtil::SetInt("two", 2);
  EXPECT_EQ(store().GetInt("a"), 1);
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(store().GetInt("b", -1), 0);
  EXPECT_TRUE(PrefsUtil::GetBool("a", false));
  // With true as the default, false can come only from the stored 2. A present value other than 1
  // reads as false and does not fall back.
  EXPECT_FALSE(PrefsUtil::GetBool("two", true));
  EXPECT_EQ(store().GetInt("two"), 2);  // read, not overwritten
}

TEST_F(PrefsHelpers, PrefsUtilHasDeleteAndDeleteAll) {
  PrefsUtil::SetString("x", "1");
  PrefsUtil::SetFloat("y", 1.0f);
  EXPECT_TRUE(PrefsUtil::HasKey("x"));
  PrefsUtil::DeleteKey("x");
  EXPECT_FALSE(PrefsUtil::HasKey("x"));
  // "y" is still present here, so DeleteAll has something left to remove.
  PrefsUtil::DeleteAll();
  EXPECT_TRUE(store().entries().empty());
}

// --- PrefsUtility ---

TEST_F(PrefsHelpers, PrefsUtilityKeepsNumbersAndBooleansAsText) {
  PrefsUtility::Save("coins", 42);
  PrefsUtility::Save("volume", 0.1f);
  PrefsUtility::Save("name", "Rider");
  PrefsUtility::Save("unlocked", true);
  PrefsUtility::Save("muted", false);
  EXPECT_EQ(store().GetString("coins"), "42");
  // The text is the short form that reads back to the same float, not the longer expansion of its
  // binary value. The exact comparison with 0.1f further down depends on that.
  EXPECT_EQ(store().GetString("volume"), "0.1");
  // True is stored as the key's own name, so the text under "unlocked" is "unlocked" and not "1".
  EXPECT_EQ(store().GetString("unlocked"), "unlocked");
  EXPECT_EQ(store().TypeOf("muted"), PrefsType::String);
  // The fallback "x" would come back if the key were absent, so this shows that saving false
  // leaves an entry behind.
  EXPECT_EQ(store().GetString("muted", "x"), "");

  EXPECT_EQ(PrefsUtility::Load("coins", 0), 42);
  EXPECT_EQ(PrefsUtility::Load("volume", 0.0f), 0.1f);
  EXPECT_EQ(PrefsUtility::Load("name", "nobody"), "Rider");
  // Empty or absent gives the default.
  EXPECT_EQ(PrefsUtility::Load("muted", 7), 7);
  EXPECT_EQ(PrefsUtility::Load("absent", 2.5f), 2.5f);
  EXPECT_EQ(PrefsUtility::Load("absent", "nobody"), "nobody");
  EXPECT_FALSE(PrefsUtility::HasKey("absent"));
  EXPECT_EQ(PrefsUtility::LoadAndDecryptValue("absent"), "");
}

// One row of the table: the stored text, whether it counts as an int, and the value it gives.
// asInt is read only when valid is true; the other rows hold 0 there, while the test expects the
// default of -1.
struct NumberText {
  const char* text;
  bool valid;
  std::int32_t asInt;
};

class PrefsUtilityNumbers : public PrefsHelpers, public ::testing::WithParamInterface<NumberText> {};

TEST_P(PrefsUtilityNumbers, ParseOrFallBackToTheDefaultWithAnError) {
  Preferences::SetString("n", GetParam().text);
  // Drops whatever was logged earlier, so the count below belongs to the single Load.
  engine::Log::ClearCapture();
  // No valid row has the value -1, so getting -1 always means that the default was used.
  EXPECT_EQ(PrefsUtility::Load("n", -1), GetParam().valid ? GetParam().asInt : -1);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), GetParam().valid ? 0 : 1);
}

// One leading sign and surrounding spaces are accepted. 2147483647 is the largest 32-bit int, and
// one more must fail with an error instead of wrapping to a negative number. Fractions, words,
// doubled signs and a sign without digits fail as well.
INSTANTIATE_TEST_SUITE_P(Table, PrefsUtilityNumbers,
                         ::testing::Values(NumberText{"17", true, 17}, NumberText{" -3 ", true, -3},
                                           NumberText{"+8", true, 8},
                                           NumberText{"2147483647", true, 2147483647},
                                           NumberText{"2147483648", false, 0}, NumberText{"1.5", false, 0},
                                           NumberText{"1,5", false, 0}, NumberText{"ten", false, 0},
                                           NumberText{"--1", false, 0}, NumberText{"+-5", false, 0},
                                           NumberText{"++5", false, 0}, NumberText{"+", false, 0}));

TEST_F(PrefsHelpers, PrefsUtilityFloatTextThatIsNotANumberGivesTheDefault) {
  Preferences::SetString("f", "fast");
  EXPECT_EQ(PrefsUtility::Load("f", 3.0f), 3.0f);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "\"f\""));
  // Exponent notation has to parse, since very large floats may be written that way.
  Preferences::SetString("f", "1e+20");
  EXPECT_EQ(PrefsUtility::Load("f", 3.0f), 1e20f);
}

TEST_F(PrefsHelpers, PrefsUtilityObjectsAreBase64OfTheirBinaryForm) {
  // CBOR of [1, 2, 3] is 83 01 02 03.
  PrefsUtility::SaveList<int>("list", {1, 2, 3});
  // Three bytes make four characters, so 83 01 02 gives "gwEC", and the last byte 03 gives "Aw"
  // with two padding signs.
  EXPECT_EQ(store().GetString("list"), "gwECAw==");
  EXPECT_EQ(PrefsUtility::LoadList<int>("list"), (std::vector<int>{1, 2, 3}));

  // Long enough that a line-breaking encoder would break it.
  const Skin skin{std::string(200, 'x'), 250};
  PrefsUtility::Save("skin", skin);
  const std::string text = store().GetString("skin");
  EXPECT_GT(text.size(), 200u);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // Padding is kept, so the length is a multiple of four. The loader relies on it and refuses
  // unpadded text, as the table of bad objects shows.
  EXPECT_EQ(text.size() % 4, 0u);
  EXPECT_EQ(PrefsUtility::Load<Skin>("skin"), skin);

  const std::map<std::string, int> prices{{"hat", 5}, {"cape", 9}};
  PrefsUtility::SaveDict("prices", prices);
  // The extra parentheses keep the preprocessor from reading the comma between the template
  // arguments as the end of a macro argument.
  EXPECT_EQ((PrefsUtility::LoadDict<std::string, int>("prices")), prices);
}

TEST_F(PrefsHelpers, PrefsUtilityAbsentObjectsGiveNoneOrEmpty) {
  EXPECT_FALSE(PrefsUtility::Load<Skin>("none").has_value());
  EXPECT_EQ(PrefsUtility::Load<Skin>("none", Skin{"plain", 1}), (Skin{"plain", 1}));
  EXPECT_TRUE(PrefsUtility::LoadList<int>("none").empty());
  EXPECT_TRUE((PrefsUtility::LoadDict<std::string, int>("none").empty()));
  // Unlike the getters of PrefsUtil, these loads do not store the default they were given.
  EXPECT_FALSE(Preferences::HasKey("none"));
}

class PrefsUtilityBadObjects : public PrefsHelpers, public ::testing::WithParamInterface<const char*> {};

// The same damaged text is read as an object, as an object with a default and as a list. Each read
// has to give its fallback and let no exception out.
TEST_P(PrefsUtilityBadObjects, FailToLoadWithAnErrorNamingTheKey) {
  Preferences::SetString("skin", GetParam());
  engine::Log::ClearCapture();
  EXPECT_FALSE(PrefsUtility::Load<Skin>("skin").has_value());
  EXPECT_EQ(PrefsUtility::Load<Skin>("skin", Skin{"plain", 1}), (Skin{"plain", 1}));
  EXPECT_TRUE(PrefsUtility::LoadList<int>("skin").empty());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "\"skin\""));
}

// Three rows are the [1, 2, 3] text "gwECAw==" damaged in one way each: padding dropped, padding
// in the middle, a line break inside. The rows with a note get through the base64 step and fail
// later, on the binary form or on its conversion to a Skin.
INSTANTIATE_TEST_SUITE_P(Table, PrefsUtilityBadObjects,
                         ::testing::Values("", "!!!!", "gwECAw", "gwE=CAw=", "gw\nECAw==", "A===", "/////w==",
                                           "Ymhp" /* the text "hi", not a Skin */,
                                           "YWJj" /* CBOR of nothing whole */));

// --- SaveUtil ---

TEST_F(PrefsHelpers, SaveUtilLoadWithDefaultStoresAndFlushes) {
  EXPECT_EQ(SaveUtil::LoadInt(SaveID::Level, 0), 0);
  // No frame has been stepped, so an entry found here was flushed by the load itself. The default
  // 0 is also what LoadInt gives for an absent key, so the return value alone would not show that
  // anything was stored.
  const auto stored = Stored();
  ASSERT_TRUE(stored.contains("Level"));
  EXPECT_EQ(std::get<std::int32_t>(stored.at("Level")), 0);

  EXPECT_EQ(SaveUtil::LoadString("greeting", "hi"), "hi");
  EXPECT_TRUE(SaveUtil::LoadBool(SaveID::Debug, true));
  EXPECT_EQ(SaveUtil::LoadFloat(SaveID::Score, 2.5f), 2.5f);
  const auto after = Stored();
  EXPECT_EQ(std::get<std::string>(after.at("greeting")), "hi");
  // The key is the name of the SaveID value, and the boolean is kept as the Int 1.
  EXPECT_EQ(std::get<std::int32_t>(after.at("Debug")), 1);
  EXPECT_EQ(std::get<float>(after.at("Score")), 2.5f);
  // Present keys read back and are not overwritten.
  EXPECT_EQ(SaveUtil::LoadFloat(SaveID::Score, 9.0f), 2.5f);
}

TEST_F(PrefsHelpers, SaveUtilLoadWithoutDefaultWritesNothing) {
  EXPECT_FALSE(SaveUtil::LoadString("missing").has_value());
  EXPECT_EQ(SaveUtil::LoadInt(SaveID::Money), 0);
  EXPECT_FALSE(SaveUtil::LoadBool("missing"));
  EXPECT_EQ(SaveUtil::LoadFloat("missing"), 0.0f);
  EXPECT_TRUE(store().entries().empty());
  EXPECT_EQ(prefsFile_.writes, 0);

  // As in PrefsUtil, only 1 reads as true.
  Preferences::SetInt("flag", 2);
  EXPECT_FALSE(SaveUtil::LoadBool("flag"));
  Preferences::SetString("text", "");
  // The optional is engaged: a present key is told apart from a missing one, whatever its text.
  EXPECT_EQ(SaveUtil::LoadString("text"), std::optional<std::string>(""));
}

TEST_F(PrefsHelpers, SaveUtilSavesFlushAtOnce) {
  SaveUtil::SaveInt(SaveID::Money, 300);
  // Read without stepping a frame, so the save has to flush before it returns.
  EXPECT_EQ(std::get<std::int32_t>(Stored().at("Money")), 300);
  SaveUtil::SaveBool("sfx", false);
  EXPECT_EQ(std::get<std::int32_t>(Stored().at("sfx")), 0);
  SaveUtil::SaveFloat(SaveID::Score, 0.5f);
  EXPECT_EQ(std::get<float>(Stored().at("Score")), 0.5f);
  SaveUtil::SaveString(SaveID::Skin, "red");
  EXPECT_EQ(std::get<std::string>(Stored().at("Skin")), "red");
}

TEST_F(PrefsHelpers, SaveUtilGenericOperations) {
  EXPECT_FALSE(SaveUtil::Load<Skin>("skin").has_value());
  const Skin fallback{"plain", 0};
  Skin loaded = SaveUtil::Load<Skin>("skin", fallback);
  EXPECT_EQ(loaded, fallback);
  EXPECT_TRUE(Stored().contains("skin"));  // stored and flushed

  SaveUtil::Save<Skin>(SaveID::HeadSkin, Skin{"crown", 500});
  EXPECT_TRUE(Stored().contains("HeadSkin"));
  EXPECT_EQ(SaveUtil::Load<Skin>(SaveID::HeadSkin), (Skin{"crown", 500}));

  // SaveUtil's list of an absent key is none, PrefsUtility's is empty.
  EXPECT_FALSE(SaveUtil::LoadList<int>("flags").has_value());
  EXPECT_TRUE(PrefsUtility::LoadList<int>("flags").empty());
  EXPECT_EQ(SaveUtil::LoadList<int>(SaveID::HeadSkinFlags, {1, 0, 1}), (std::vector<int>{1, 0, 1}));
  SaveUtil::SaveList<int>("flags", {4});
  EXPECT_EQ(SaveUtil::LoadList<int>("flags"), std::optional(std::vector<int>{4}));

  EXPECT_FALSE(SaveUtil::LoadDict<int>("dict").has_value());
  const std::map<std::string, int> d{{"a", 1}};
  EXPECT_EQ(SaveUtil::LoadDict<int>("dict", d), d);
  // A slot is just a key and carries no type: the flush test keeps an int under Money, this one a
  // dictionary. The single template argument is the type of the values, as the keys are strings.
  SaveUtil::SaveDict<int>(SaveID::Money, {{"gold", 3}});
  EXPECT_EQ(SaveUtil::LoadDict<int>(SaveID::Money), std::optional(std::map<std::string, int>{{"gold", 3}}));
}

// The stored entries are found under these names, so changing the text of a value would cut
// players off from what they saved under the old one.
TEST(SaveIDNames, SlotKeysAreTheValueNames) {
  EXPECT_EQ(ToString(SaveID::Level), "Level");
  EXPECT_EQ(ToString(SaveID::FootSkinFlags), "FootSkinFlags");
  EXPECT_EQ(static_cast<int>(SaveID::FootSkinFlags), 4202);
  // A number without a name gives its digits.
  EXPECT_EQ(ToString(static_cast<SaveID>(77)), "77");
}

}  // namespace
