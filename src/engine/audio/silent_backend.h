#pragma once
// A backend without a device: voices keep time (pitch included), loop and end exactly as they
// would on a sound card, and everything that happened is recorded so tests can ask what played,
// when and how loud.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

enum class AudioEventKind { Play, Pause, Resume, Stop, End };

struct AudioEvent {
  AudioEventKind kind;
  double time;  // seconds on the backend's clock (the real time it was advanced by)
  VoiceId voice;
  std::string clip;  // the clip's name, empty without a clip
  float gain;        // the voice's gain at that moment (a sound that fades in starts at 0)
  float peakGain;    // the highest gain since it was last played
};

struct VoiceSnapshot {
  VoiceId voice;
  std::string clip;
  VoiceState state;
  double time;
  VoiceParams params;
  float peakGain;
};

class SilentAudioBackend : public AudioBackend {
 public:
  const char* name() const override { return "silent"; }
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
  void Advance(double realSeconds) override;
  void SetDevicePaused(bool paused) override { devicePaused_ = paused; }

  // --- the recording ---
  // The latest events, oldest first; a long run keeps only the last kMaxEvents or so, so the log
  // does not grow with every sound a whole session plays.
  static constexpr std::size_t kMaxEvents = 1024;
  const std::vector<AudioEvent>& events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  // Events of one kind, optionally only for one clip name.
  std::vector<AudioEvent> EventsOf(AudioEventKind kind, const std::string& clip = {}) const;
  // Voices that exist now, in creation order.
  std::vector<VoiceSnapshot> Voices() const;
  // Voices playing now (optionally of one clip).
  std::vector<VoiceSnapshot> Playing(const std::string& clip = {}) const;
  double clock() const { return clock_; }
  bool devicePaused() const { return devicePaused_; }

 private:
  struct Voice {
    AudioClipPtr clip;
    VoiceParams params;
    VoiceState state = VoiceState::Stopped;
    double time = 0;
    float peakGain = 0;
  };
  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;
  void Record(AudioEventKind kind, VoiceId id, const Voice& v);

  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<VoiceId> order_;
  std::vector<AudioEvent> events_;
  VoiceId next_ = 1;
  double clock_ = 0;
  bool devicePaused_ = false;
};

}  // namespace engine
