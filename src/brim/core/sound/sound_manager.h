#pragma once
// The game's one sound service. Game code plays music and sounds by key (the table
// "Sounds/SoundLocalAssets") or by clip; each request becomes an Audio entry with its own source,
// fades in and out in real time, and is pooled once it has finished. All state is static: every
// caller reaches the same service, which sets itself up on first use. The component only receives
// the per-frame update and the scene-loaded notification, and carries the audio sources.
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "brim/core/sound/audio.h"
#include "brim/core/sound/sound_local_assets.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace Brim::Core::Sound {

class SoundManager : public engine::Behaviour {
 public:
  using AudioMap = std::map<std::int32_t, std::unique_ptr<Audio>>;

  // --- by key ---
  // Fade times 1 s with `isFade`, else 0. The entry's id, or -1 when the key is unknown.
  static std::int32_t PlayLocalMusic(std::string_view audioKey, bool isFade);
  static std::int32_t PlayLocalSound(std::string_view audioKey);
  // Keys of any printable type use their text form.
  template <class Key>
  requires(!std::convertible_to<const Key&, std::string_view>) static std::int32_t
      PlayLocalMusic(const Key& audioKey, bool isFade) {
    return PlayLocalMusic(std::string_view(KeyText(audioKey)), isFade);
  }
  template <class Key>
  requires(!std::convertible_to<const Key&, std::string_view>) static std::int32_t
      PlayLocalSound(const Key& audioKey) {
    return PlayLocalSound(std::string_view(KeyText(audioKey)));
  }

  // --- by clip ---
  static std::int32_t PlayMusic(const engine::AudioClipPtr& clip, float volume = 1.0f, bool loop = false,
                                bool persist = false, float fadeInSeconds = 1.0f, float fadeOutSeconds = 1.0f,
                                float currentMusicfadeOutSeconds = -1.0f,
                                engine::Transform* sourceTransform = nullptr);
  static std::int32_t PlaySound(const engine::AudioClipPtr& clip, float volume = 1.0f, bool loop = false,
                                engine::Transform* sourceTransform = nullptr);
  static std::int32_t PlaySound(const engine::AudioClipPtr& clip, float volume, bool loop, bool persist,
                                float fadeInSeconds, float fadeOutSeconds,
                                engine::Transform* sourceTransform);
  static std::int32_t PlayUISound(const engine::AudioClipPtr& clip, float volume = 1.0f, bool loop = false,
                                  engine::Transform* sourceTransform = nullptr);
  static std::int32_t PlayUISound(const engine::AudioClipPtr& clip, float volume, bool loop, bool persist,
                                  float fadeInSeconds, float fadeOutSeconds,
                                  engine::Transform* sourceTransform);
  // Create or find the entry as the play operations do, without starting it.
  static std::int32_t PrepareMusic(const engine::AudioClipPtr& clip, float volume = 1.0f, bool loop = false,
                                   bool persist = false, float fadeInSeconds = 1.0f,
                                   float fadeOutSeconds = 1.0f, float currentMusicfadeOutSeconds = -1.0f,
                                   engine::Transform* sourceTransform = nullptr);
  static std::int32_t PrepareSound(const engine::AudioClipPtr& clip, float volume = 1.0f, bool loop = false,
                                   bool persist = false, float fadeInSeconds = 0.0f,
                                   float fadeOutSeconds = 0.0f, engine::Transform* sourceTransform = nullptr);
  static std::int32_t PrepareUISound(const engine::AudioClipPtr& clip, float volume = 1.0f, bool loop = false,
                                     bool persist = false, float fadeInSeconds = 0.0f,
                                     float fadeOutSeconds = 0.0f,
                                     engine::Transform* sourceTransform = nullptr);

  // --- entries --- (null when absent; active entries first, then pooled ones of that kind)
  static Audio* GetAudio(std::int32_t audioID);
  static Audio* GetMusicAudio(std::int32_t audioID);
  static Audio* GetSoundAudio(std::int32_t audioID);
  static Audio* GetUISoundAudio(std::int32_t audioID);
  static Audio* GetAudio(const engine::AudioClipPtr& clip);
  static Audio* GetMusicAudio(const engine::AudioClipPtr& clip);
  static Audio* GetSoundAudio(const engine::AudioClipPtr& clip);
  static Audio* GetUISoundAudio(const engine::AudioClipPtr& clip);
  // Moves a pooled entry back into its kind's active entries; false when it is not pooled.
  // Finished entries kept for reuse, per audio type; the oldest go first, so a long session that
  // plays a sound per coin does not keep a record of every one.
  static constexpr std::size_t kMaxPooledPerType = 32;
  static bool RestoreAudioFromPool(AudioType audioType, std::int32_t audioID);

  // --- all at once ---
  static void StopAll();
  static void StopAll(float musicFadeOutSeconds);
  static void StopAllMusic();
  static void StopAllMusic(float fadeOutSeconds);
  static void StopAllSounds();
  static void StopAllUISounds();
  static void StopSound(std::int32_t audioID);
  static void PauseAll();
  static void ResumeAll();
  static void PauseAllMusic();
  static void PauseAllSounds();
  static void PauseAllUISounds();
  static void ResumeAllMusic();
  static void ResumeAllSounds();
  static void ResumeAllUISounds();

  // --- global settings --- (each takes effect on every entry of its kind from the next frame)
  static bool IgnoreDuplicateMusic();
  static void SetIgnoreDuplicateMusic(bool value);
  static bool IgnoreDuplicateSounds();
  static void SetIgnoreDuplicateSounds(bool value);
  static bool IgnoreDuplicateUISounds();
  static void SetIgnoreDuplicateUISounds(bool value);
  static float GlobalVolume();
  static void SetGlobalVolume(float value);
  static float GlobalMusicVolume();
  static void SetGlobalMusicVolume(float value);
  static float GlobalSoundsVolume();
  static void SetGlobalSoundsVolume(float value);
  static float GlobalUISoundsVolume();
  static void SetGlobalUISoundsVolume(float value);
  static bool MuteMusic();
  static void SetMuteMusic(bool value);
  static bool MuteSound();
  static void SetMuteSound(bool value);
  // The current music entry, -1 for none.
  static std::int32_t CurrentMusicID();

  // The service component (set up on first use); null without a running engine.
  static SoundManager* Instance();
  // The loaded key table.
  static const SoundLocalAssets& audioLocalAssets();
  // Ids of the active entries of a kind and of the pool, in id order (diagnostics and tests).
  static std::vector<std::int32_t> ActiveIds(AudioType audioType);
  static std::vector<std::int32_t> PooledIds();

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  friend class Audio;
  template <class Key>
  static std::string KeyText(const Key& key) {
    std::ostringstream out;
    if constexpr (std::is_enum_v<Key>) {
      out << static_cast<long long>(key);
    } else {
      out << key;
    }
    return out.str();
  }
  static std::int32_t PrepareAudio(AudioType audioType, const engine::AudioClipPtr& clip, float volume,
                                   bool loop, bool persist, float fadeInSeconds, float fadeOutSeconds,
                                   engine::Transform* sourceTransform);
  static std::int32_t PlayAudio(AudioType audioType, const engine::AudioClipPtr& clip, float volume,
                                bool loop, bool persist, float fadeInSeconds, float fadeOutSeconds,
                                float currentMusicfadeOutSeconds, engine::Transform* sourceTransform);
  static AudioMap& MapOf(AudioType audioType);
  static Audio* Lookup(AudioType audioType, std::int32_t audioID);
  static Audio* Lookup(AudioType audioType, const engine::AudioClipPtr& clip);
  static void StopAllOf(AudioType audioType, float fadeOutSeconds);
  static void PauseAllOf(AudioType audioType, bool pause);
  static void UpdateAllAudio(AudioType audioType);
  static void OnSceneLoaded();
  static void RemoveNonPersistent(AudioMap& map, bool destroySources);

  engine::Disposable sceneLoadedSubscription;
};

}  // namespace Brim::Core::Sound
