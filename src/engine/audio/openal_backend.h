#pragma once
// OpenAL Soft: one AL source per voice, one AL buffer per clip. Either on the sound device, or on
// a loopback device that mixes only when asked, into memory (float stereo) — tests hear the mix
// through it without any sound hardware.
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class OpenALBackend : public AudioBackend {
 public:
  // Null when there is no usable sound device (the caller falls back to silence).
  static std::unique_ptr<OpenALBackend> OpenDevice();
  // Null only when the library lacks the loopback extension.
  static std::unique_ptr<OpenALBackend> OpenLoopback(int sampleRate = 44100);
  ~OpenALBackend() override;

  const char* name() const override;
  VoiceId CreateVoice() override;
  void DestroyVoice(VoiceId voice) override;
  void SetClip(VoiceId voice, const AudioClipPtr& clip) override;
  void SetParams(VoiceId voice, const VoiceParams& params) override;
  void Play(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  VoiceState State(VoiceId voice) const override;
  double Time(VoiceId voice) const override;
  void SetTime(VoiceId voice, double seconds) override;
  // Loopback: mixes the elapsed time (kept when capturing, else dropped). Device: its own clock.
  void Advance(double realSeconds) override;
  void SetDevicePaused(bool paused) override;

  bool loopback() const;
  int sampleRate() const;
  // Loopback only: mixes `frames` stereo frames now and returns them interleaved (L, R, ...).
  std::vector<float> Render(int frames);
  // Loopback only: while on, Advance keeps what it mixed in captured().
  void SetCapture(bool capture);
  const std::vector<float>& captured() const;
  void ClearCaptured();

  struct Impl;

 private:
  explicit OpenALBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
