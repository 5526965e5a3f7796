#pragma once
// What plays the sound: voices (one per audio source) on a device. The audio system works out
// each voice's final gain and its direction from the listener; a backend only mixes.
//
// Backends: OpenAL Soft on the sound device or on a loopback device that renders into memory
// (tests that must hear the mix), and a silent one that keeps time without any device (no
// sound card, headless runs, tests that check what played).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace engine {

using VoiceId = std::uint32_t;

enum class VoiceState { Stopped, Playing, Paused };

struct VoiceParams {
  float gain = 1.0f;   // final: volume, mute, distance and master volume applied
  float pitch = 1.0f;  // playback speed
  bool loop = false;
  // Unit direction from the listener in its own frame (x right, y up, -z ahead); mono clips only.
  glm::vec3 direction{0.0f, 0.0f, -1.0f};
  bool operator==(const VoiceParams&) const = default;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;

  virtual VoiceId CreateVoice() = 0;
  virtual void DestroyVoice(VoiceId voice) = 0;
  // Stops the voice and changes what it plays.
  virtual void SetClip(VoiceId voice, const AudioClipPtr& clip) = 0;
  virtual void SetParams(VoiceId voice, const VoiceParams& params) = 0;
  // From the start of the clip (a playing voice restarts).
  virtual void Play(VoiceId voice) = 0;
  virtual void Pause(VoiceId voice) = 0;
  // Continues a paused voice where it stopped; anything else is left alone.
  virtual void Resume(VoiceId voice) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual VoiceState State(VoiceId voice) const = 0;
  // Seconds into the clip.
  virtual double Time(VoiceId voice) const = 0;
  virtual void SetTime(VoiceId voice, double seconds) = 0;

  // Once a frame with the real seconds that passed (the device's own clock may run instead).
  virtual void Advance(double realSeconds) = 0;
  // Whole-device pause while the application is in the background.
  virtual void SetDevicePaused(bool paused) = 0;
};

}  // namespace engine
