#pragma once
// One playable entry of the sound service: a clip with its settings, its own fade, and (once
// played) its own engine audio source. Entries are owned by SoundManager; hold a Ref<Audio> to
// keep one, since the service drops finished entries at scene loads.
#include <cstdint>

#include "brim/core/sound/audio_type.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace Brim::Core::Sound {

class SoundManager;

class Audio : public engine::Object {
 public:
  using AudioType = Sound::AudioType;

  Audio(AudioType audioType, engine::AudioClipPtr clip, bool loop, bool persist, float volume,
        float fadeInValue, float fadeOutValue, engine::Transform* sourceTransform);

  std::int32_t AudioID() const { return audioID; }
  AudioType Type() const { return type; }
  bool IsPlaying() const { return isPlaying; }
  bool Paused() const { return paused; }
  bool Stopping() const { return stopping; }
  bool Activated() const { return activated; }
  bool Pooled() const { return pooled; }
  float Volume() const { return volume; }
  engine::AudioSource* Source() const { return source.get(); }

  bool Persist;
  float FadeInSeconds;
  float FadeOutSeconds;

  // Settings: stored here and, while the entry has a source, set on it too.
  const engine::AudioClipPtr& Clip() const { return clip; }
  void SetClip(engine::AudioClipPtr value);
  bool Loop() const { return loop; }
  void SetLoop(bool value);
  bool Mute() const { return mute; }
  void SetMute(bool value);
  std::int32_t Priority() const { return priority; }
  void SetPriority(std::int32_t value);
  float Pitch() const { return pitch; }
  void SetPitch(float value);
  float StereoPan() const { return stereoPan; }
  void SetStereoPan(float value);
  float SpatialBlend() const { return spatialBlend; }
  void SetSpatialBlend(float value);
  float ReverbZoneMix() const { return reverbZoneMix; }
  void SetReverbZoneMix(float value);
  float DopplerLevel() const { return dopplerLevel; }
  void SetDopplerLevel(float value);
  float Spread() const { return spread; }
  void SetSpread(float value);
  engine::AudioRolloffMode RolloffMode() const { return rolloffMode; }
  void SetRolloffMode(engine::AudioRolloffMode value);
  float Max3DDistance() const { return max3DDistance; }
  void SetMax3DDistance(float value);
  float Min3DDistance() const { return min3DDistance; }
  void SetMin3DDistance(float value);
  // The object that carries the source; none means the service object.
  engine::Transform* SourceTransform() const { return sourceTransform.get(); }
  void SetSourceTransform(engine::Transform* value);

  // Fades to the volume the entry was created with.
  void Play();
  void Play(float volume);
  // Fades out over FadeOutSeconds, then the source stops.
  void Stop();
  void Pause();
  void UnPause();
  void Resume();
  void SetVolume(float volume);
  void SetVolume(float volume, float fadeSeconds);
  void SetVolume(float volume, float fadeSeconds, float startVolume);
  void Set3DDistances(float min, float max);
  // Once a frame, from the service.
  void Update();

 private:
  friend class SoundManager;
  void CopySettingsTo(engine::AudioSource& s) const;
  float GlobalVolumeOfKind() const;
  void StartFade(float to, float fadeSeconds);

  std::int32_t audioID;
  AudioType type;
  bool isPlaying = false;
  bool paused = false;
  bool stopping = false;
  bool activated = false;
  bool pooled = false;
  float volume = 0.0f;
  engine::Ref<engine::AudioSource> source;

  engine::AudioClipPtr clip;
  bool loop;
  bool mute = false;
  std::int32_t priority = 128;
  float pitch = 1.0f;
  float stereoPan = 0.0f;
  float spatialBlend = 0.0f;
  float reverbZoneMix = 1.0f;
  float dopplerLevel = 1.0f;
  float spread = 0.0f;
  engine::AudioRolloffMode rolloffMode = engine::AudioRolloffMode::Logarithmic;
  float max3DDistance = 500.0f;
  float min3DDistance = 1.0f;
  float targetVolume;
  float initTargetVolume;
  float tempFadeSeconds = -1.0f;
  float fadeInterpolater = 0.0f;
  float onFadeStartVolume = 0.0f;
  engine::Ref<engine::Transform> sourceTransform;
};

}  // namespace Brim::Core::Sound
