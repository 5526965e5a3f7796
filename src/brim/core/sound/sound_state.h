#pragma once
// The sound service's static state, shared by SoundManager and Audio (not for other callers).
#include <cstdint>

#include "brim/core/sound/sound_manager.h"

namespace Brim::Core::Sound::Internal {

struct SoundState {
  SoundLocalAssets audioLocalAssets;
  bool ignoreDuplicateMusic = true;
  bool ignoreDuplicateSounds = false;
  bool ignoreDuplicateUISounds = false;
  float globalVolume = 1.0f;
  float globalMusicVolume = 1.0f;
  float globalSoundsVolume = 1.0f;
  float globalUISoundsVolume = 1.0f;
  std::int32_t currentMusicID = -1;
  bool muteMusic = false;
  bool muteSound = false;
  engine::Ref<SoundManager> instance;
  SoundManager::AudioMap musicAudio;
  SoundManager::AudioMap soundsAudio;
  SoundManager::AudioMap UISoundsAudio;
  SoundManager::AudioMap audioPool;
  bool initialized = false;
  std::int32_t nextAudioID = 0;  // ids are never reused within a launch
};

SoundState& State();

}  // namespace Brim::Core::Sound::Internal
