#pragma once
// The music and sound-effect switches of the settings screen, kept in the preference store, and
// pushed to the sound service by Update().
class SoundSettings {
 public:
  static constexpr const char* kBackgroundMusicKey = "setting-bgm";
  static constexpr const char* kSoundEffectKey = "setting-sound-effect";

  // On unless the stored value says otherwise; only 1 counts as on.
  static bool backgroundMusicIsOn();
  static void SetBackgroundMusicIsOn(bool on);
  static bool soundEffectIsOn();
  static void SetSoundEffectIsOn(bool on);

  // Global music and sound volumes to 1 for a switch that is on, 0 for one that is off.
  static void Update();
};
