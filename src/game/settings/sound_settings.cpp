/*
 * Two persisted switches, each kept as an integer and read afresh on every query. The setters
 * write to the store alone, so a change does not reach the volumes until Update() is called and
 * turns both stored values into volumes.
 */
#include "game/settings/sound_settings.h"

#include "brim/core/sound/sound_manager.h"
#include "engine/prefs/preferences.h"

namespace {
bool IsOn(const char* key) { return engine::Preferences::GetInt(key, 1) == 1; }
}  // namespace

bool SoundSettings::backgroundMusicIsOn() { return IsOn(kBackgroundMusicKey); }
void SoundSettings::SetBackgroundMusicIsOn(bool on) {
  engine::Preferences::SetInt(kBackgroundMusicKey, on ? 1 : 0);
}
bool SoundSettings::soundEffectIsOn() { return IsOn(kSoundEffectKey); }
void SoundSettings::SetSoundEffectIsOn(bool on) { engine::Preferences::SetInt(kSoundEffectKey, on ? 1 : 0); }

void SoundSettings::Update() {
  using Brim::Core::Sound::SoundManager;
  SoundManager::SetGlobalMusicVolume(backgroundMusicIsOn() ? 1.0f : 0.0f);
  SoundManager::SetGlobalSoundsVolume(soundEffectIsOn() ? 1.0f : 0.0f);
}
