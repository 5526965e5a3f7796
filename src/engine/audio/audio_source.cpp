/*
 * Ties source and listener components to the audio system: enabling registers them, and playback
 * calls go to the system's backend under the source's voice id. Without a system or a voice,
 * pausing and stopping do nothing and the queries return false or 0.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

void AudioSource::Describe(TypeBuilder& t) {
  t.Name("AudioSource");
  t.Field("clip", &AudioSource::clip);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("loop", &AudioSource::loop);
  t.Field("mute", &AudioSource::mute);
  t.Field("volume", &AudioSource::volume);
  t.Field("pitch", &AudioSource::pitch);
  t.Field("panStereo", &AudioSource::panStereo);
  t.Field("spatialBlend", &AudioSource::spatialBlend);
  t.Field("priority", &AudioSource::priority);
  t.Field("rolloffMode", &AudioSource::rolloffMode);
  t.Field("minDistance", &AudioSource::minDistance);
  t.Field("maxDistance", &AudioSource::maxDistance);
  t.Field("reverbZoneMix", &AudioSource::reverbZoneMix);
  t.Field("dopplerLevel", &AudioSource::dopplerLevel);
  t.Field("spread", &AudioSource::spread);
}

AudioSource::~AudioSource() {
  if (system_) system_->Remove(*this);
}

void AudioSource::OnEnable() {
  if (auto* system = AudioSystem::Current()) {
    system->Add(*this);
  } else {
    Log::Warning("AudioSource on '" + name() + "': the engine has no audio system; it stays silent");
  }
  // Runs on every enable, not just the first. It follows Add because Play returns at once while
  // system_ is null.
  if (playOnAwake && clip) Play();
}

// Stops the sound but leaves the source registered; OnDestroy or the destructor removes it.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (system_) system_->Remove(*this);
}

void AudioSource::Play() {
  if (!system_) return;
  if (!clip) {
    Log::Warning("AudioSource on '" + name() + "' has no clip to play");
    return;
  }
  // Must succeed before voice_ is used. The backend then plays from the start, so calling Play on
  // a playing source restarts it.
  if (!system_->Prepare(*this)) return;
  system_->backend().Play(voice_);
}

void AudioSource::Pause() {
  if (system_ && voice_) system_->backend().Pause(voice_);
}

void AudioSource::UnPause() {
  if (system_ && voice_) system_->backend().Resume(voice_);
}

void AudioSource::Stop() {
  if (system_ && voice_) system_->backend().Stop(voice_);
}

bool AudioSource::isPlaying() const {
  return system_ && voice_ && system_->backend().State(voice_) == VoiceState::Playing;
}

bool AudioSource::isPaused() const {
  return system_ && voice_ && system_->backend().State(voice_) == VoiceState::Paused;
}

double AudioSource::time() const { return system_ && voice_ ? system_->backend().Time(voice_) : 0.0; }

void AudioSource::SetTime(double seconds) {
  // Goes through Prepare rather than testing voice_, so a position can be set before the first
  // Play.
  if (system_ && system_->Prepare(*this)) system_->backend().SetTime(voice_, seconds);
}

void AudioListener::Describe(TypeBuilder& t) { t.Name("AudioListener"); }

AudioListener::~AudioListener() {
  if (system_) system_->Remove(*this);
}

void AudioListener::OnEnable() {
  if (auto* system = AudioSystem::Current()) system->Add(*this);
}

// Unlike a source, a disabled listener is removed from the system at once.
void AudioListener::OnDisable() {
  if (system_) system_->Remove(*this);
}

}  // namespace engine
