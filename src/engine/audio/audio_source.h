#pragma once
// An audio source plays one clip from the object it sits on; the listener hears it. Settings are
// plain fields: the audio system hands them to the mixer every frame, and at once on Play().
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSystem;

// How a spatial source fades between its minimum and maximum distance.
enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

class AudioSource : public Component {
 public:
  static void Describe(TypeBuilder& t);
  ~AudioSource() override;

  AudioClipPtr clip;
  bool playOnAwake = false;
  bool loop = false;
  bool mute = false;
  float volume = 1.0f;        // 0..1
  float pitch = 1.0f;         // playback speed
  float panStereo = 0.0f;     // -1 left .. 1 right, for the 2D share of the sound
  float spatialBlend = 0.0f;  // 0: 2D (panned), 1: placed in the world around the listener
  int priority = 128;         // 0 highest .. 256 lowest; kept, the mixer has voices to spare
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float minDistance = 1.0f;    // full volume up to here
  float maxDistance = 500.0f;  // no further attenuation beyond here
  // Kept for content that sets them; the mixer has no reverb zones, Doppler shift or spread.
  float reverbZoneMix = 1.0f;
  float dopplerLevel = 1.0f;
  float spread = 0.0f;

  // From the start of the clip. Needs a clip and an enabled source on an active object.
  void Play();
  void Pause();
  void UnPause();
  void Stop();
  // Playing and not paused.
  bool isPlaying() const;
  bool isPaused() const;
  // Seconds into the clip.
  double time() const;
  void SetTime(double seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  AudioSystem* system_ = nullptr;
  VoiceId voice_ = 0;
  AudioClipPtr voiceClip_;  // what the voice holds now
  VoiceParams sent_;
  bool sentOnce_ = false;
};

// Where the sound is heard from; the first enabled one counts (none: the world origin).
class AudioListener : public Component {
 public:
  static void Describe(TypeBuilder& t);
  ~AudioListener() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  AudioSystem* system_ = nullptr;
};

}  // namespace engine
