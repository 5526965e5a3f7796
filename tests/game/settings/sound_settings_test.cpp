// The music and sound-effect switches: stored in the preference store, pushed to the sound service.
#include "game/settings/sound_settings.h"

#include "brim/core/sound/sound_manager.h"
#include "engine/prefs/preferences.h"
#include "support/test_world.h"

namespace {

using Brim::Core::Sound::SoundManager;
using engine::Preferences;

using SoundSettingsTest = testing_support::TestWorld;

// Drives the two switches through the preference store and reads back what the sound service was
// told. Each switch has its own integer key, and a missing key reads as on. The write tests call a
// setter and then Update before looking at the stored value and the two global volumes, which
// follow their switches independently as 0 or 1.
TEST_F(SoundSettingsTest, BothSwitchesAreOnWhenNothingIsStored) {
  EXPECT_TRUE(SoundSettings::backgroundMusicIsOn());
  EXPECT_TRUE(SoundSettings::soundEffectIsOn());
  EXPECT_FALSE(Preferences::HasKey("setting-bgm")) << "reading stores nothing";
}

struct StoredCase {
  const char* name;
  int stored;
  bool on;
};

class StoredValue : public SoundSettingsTest, public ::testing::WithParamInterface<StoredCase> {};

// The values 2 and -1 are there because a plain non-zero test would take them as on; both must
// read as off.
TEST_P(StoredValue, OnlyOneCountsAsOn) {
  Preferences::SetInt("setting-bgm", GetParam().stored);
  Preferences::SetInt("setting-sound-effect", GetParam().stored);
  EXPECT_EQ(SoundSettings::backgroundMusicIsOn(), GetParam().on);
  EXPECT_EQ(SoundSettings::soundEffectIsOn(), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredValue,
                         ::testing::Values(StoredCase{"one", 1, true}, StoredCase{"zero", 0, false},
                                           StoredCase{"two", 2, false}, StoredCase{"minus_one", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundSettingsTest, MusicSwitchStoresAndSetsTheMusicVolume) {
  SoundSettings::SetBackgroundMusicIsOn(false);
  SoundSettings::Update();
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(Preferences::GetInt("setting-bgm", -1), 0);
  EXPECT_EQ(SoundManager::GlobalMusicVolume(), 0.0f);
  EXPECT_EQ(SoundManager::GlobalSoundsVolume(), 1.0f);

  SoundSettings::SetBackgroundMusicIsOn(true);
  SoundSettings::Update();
  EXPECT_EQ(Preferences::GetInt("setting-bgm", -1), 1);
  EXPECT_EQ(SoundManager::GlobalMusicVolume(), 1.0f);
}

TEST_F(SoundSettingsTest, SoundEffectSwitchStoresAndSetsTheSoundVolume) {
  SoundSettings::SetSoundEffectIsOn(false);
  SoundSettings::Update();
  EXPECT_EQ(Preferences::GetInt("setting-sound-effect", -1), 0);
  EXPECT_EQ(SoundManager::GlobalSoundsVolume(), 0.0f);
  EXPECT_EQ(SoundManager::GlobalMusicVolume(), 1.0f);
}

TEST_F(SoundSettingsTest, SwitchesOutliveARelaunch) {
  SoundSettings::SetSoundEffectIsOn(false);
  StepFrames(1);  // the store writes at the end of the frame
  Restart();
  EXPECT_FALSE(SoundSettings::soundEffectIsOn());
  // Only the effect switch was set, so after the restart music reads as on from its missing key.
  EXPECT_TRUE(SoundSettings::backgroundMusicIsOn());
}

}  // namespace
