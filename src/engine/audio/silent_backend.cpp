/*
 * Simulates voices against a clock that moves only in Advance, and logs their state changes as
 * events. Play, Pause, Resume and Stop look the voice up with Find and do nothing when its id is
 * unknown, while Advance moves playing voices along their clips and loops or ends them. The map
 * owns the voices and order_ keeps their ids in creation order. Both must hold the same ids,
 * because Advance and Voices fetch with at(), which throws on a missing one.
 */
#include "engine/audio/silent_backend.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Ids count up and are not handed out again after DestroyVoice, so an old id finds nothing instead
// of a newer voice.
VoiceId SilentAudioBackend::CreateVoice() {
  const VoiceId id = next_++;
  voices_.emplace(id, Voice{});
  order_.push_back(id);
  return id;
}

void SilentAudioBackend::DestroyVoice(VoiceId voice) {
  if (voices_.erase(voice) == 0) return;
  order_.erase(std::remove(order_.begin(), order_.end(), voice), order_.end());
}

SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}
const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

void SilentAudioBackend::Record(AudioEventKind kind, VoiceId id, const Voice& v) {
  // Halved when full, so trimming costs little per event.
  if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
  events_.push_back({kind, clock_, id, v.clip ? v.clip->name() : std::string(), v.params.gain, v.peakGain});
}

void SilentAudioBackend::SetClip(VoiceId voice, const AudioClipPtr& clip) {
  Voice* v = Find(voice);
  if (!v) return;
  // Stopping before the swap makes the Stop event carry the old clip's name.
  if (v->state != VoiceState::Stopped) Stop(voice);
  v->clip = clip;
  v->time = 0;
}

void SilentAudioBackend::SetParams(VoiceId voice, const VoiceParams& params) {
  Voice* v = Find(voice);
  if (!v) return;
  v->params = params;
  // Gains of 0, 0.8 and 0.3 set while playing leave a peak of 0.8; Play starts the peak again from
  // the current gain.
  if (v->state == VoiceState::Playing) v->peakGain = std::max(v->peakGain, params.gain);
}

void SilentAudioBackend::Play(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v || !v->clip) return;
  v->state = VoiceState::Playing;
  v->time = 0;
  v->peakGain = v->params.gain;
  Record(AudioEventKind::Play, voice, *v);
}

void SilentAudioBackend::Pause(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v || v->state != VoiceState::Playing) return;
  v->state = VoiceState::Paused;
  Record(AudioEventKind::Pause, voice, *v);
}

void SilentAudioBackend::Resume(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v || v->state != VoiceState::Paused) return;
  v->state = VoiceState::Playing;
  Record(AudioEventKind::Resume, voice, *v);
}

void SilentAudioBackend::Stop(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v || v->state == VoiceState::Stopped) return;
  v->state = VoiceState::Stopped;
  v->time = 0;
  Record(AudioEventKind::Stop, voice, *v);
}

VoiceState SilentAudioBackend::State(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? v->state : VoiceState::Stopped;
}

double SilentAudioBackend::Time(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? v->time : 0.0;
}

void SilentAudioBackend::SetTime(VoiceId voice, double seconds) {
  Voice* v = Find(voice);
  if (!v || !v->clip) return;
  // Play resets the time to 0, so a start offset has to be set after Play.
  v->time = std::clamp(seconds, 0.0, v->clip->length());
}

void SilentAudioBackend::Advance(double realSeconds) {
  if (devicePaused_ || realSeconds <= 0) return;
  clock_ += realSeconds;
  for (VoiceId id : order_) {
    Voice& v = voices_.at(id);
    if (v.state != VoiceState::Playing || !v.clip) continue;
    const double length = v.clip->length();
    // A negative pitch counts as 0: the voice holds its position and stays Playing.
    v.time += realSeconds * std::max(0.0f, v.params.pitch);
    if (v.time < length) continue;
    if (v.params.loop && length > 0) {
      // A 2 second clip at 1.5 advanced by 1 second at pitch 1 reaches 2.5 and wraps to 0.5. A
      // clip of zero length ends instead, as fmod by 0 gives NaN.
      v.time = std::fmod(v.time, length);
    } else {
      v.state = VoiceState::Stopped;
      v.time = 0;
      // The event's time is the clock after the whole step, not the moment within it when the clip
      // ran out.
      Record(AudioEventKind::End, id, v);
    }
  }
}

std::vector<AudioEvent> SilentAudioBackend::EventsOf(AudioEventKind kind, const std::string& clip) const {
  std::vector<AudioEvent> out;
  for (const auto& e : events_) {
    if (e.kind == kind && (clip.empty() || e.clip == clip)) out.push_back(e);
  }
  return out;
}

std::vector<VoiceSnapshot> SilentAudioBackend::Voices() const {
  std::vector<VoiceSnapshot> out;
  for (VoiceId id : order_) {
    const Voice& v = voices_.at(id);
    out.push_back({id, v.clip ? v.clip->name() : std::string(), v.state, v.time, v.params, v.peakGain});
  }
  return out;
}

std::vector<VoiceSnapshot> SilentAudioBackend::Playing(const std::string& clip) const {
  std::vector<VoiceSnapshot> out;
  for (auto& s : Voices()) {
    if (s.state == VoiceState::Playing && (clip.empty() || s.clip == clip)) out.push_back(std::move(s));
  }
  return out;
}

}  // namespace engine
