/*
 * Turns the settings of sources and the place of the listener into gain, direction, pitch and loop
 * for the backend's voices. Sources and listeners are held as raw pointers from Add until Remove,
 * and their system_ field points back to the system that holds them. A voice is made in Prepare,
 * not in Add; from then on AfterUpdate runs Sync on it and then lets the backend advance. Sync
 * sends only what differs from the last values sent.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_source.h"
#include "engine/audio/openal_backend.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// A failed open logs and falls through to the silent backend, so the result is never null; Silent
// comes straight here without a message.
std::unique_ptr<AudioBackend> MakeBackend(AudioOutput output) {
  if (output == AudioOutput::Loopback) {
    if (auto loopback = OpenALBackend::OpenLoopback()) return loopback;
    Log::Warning("Audio: no loopback device; audio runs silently");
  } else if (output == AudioOutput::Auto) {
    if (auto device = OpenALBackend::OpenDevice()) return device;
    Log::Info("Audio: no sound device; audio runs silently");
  }
  return std::make_unique<SilentAudioBackend>();
}

// Gain by distance, 1 at minDistance and nearer. With a range of 1 to 11, distance 6 gives 0.5 in
// Linear mode, and Linear reaches 0 at 11; otherwise distance 4 gives 1/4 and the gain stays at
// 1/11 from 11 on.
float Attenuation(const AudioSource& s, float distance) {
  const float minD = std::max(1e-3f, s.minDistance);
  const float maxD = std::max(minD, s.maxDistance);
  const float d = std::clamp(distance, minD, maxD);
  if (s.rolloffMode == AudioRolloffMode::Linear) {
    return maxD > minD ? 1.0f - (d - minD) / (maxD - minD) : 1.0f;
  }
  return minD / d;
}

}  // namespace

AudioSystem::AudioSystem(AudioOutput output) : backend_(MakeBackend(output)) {}
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
}

AudioSystem::~AudioSystem() {
  // Sources outliving us (the engine frees systems after its scenes, so only stray ones) forget us.
  for (auto* s : sources_) {
    s->system_ = nullptr;
    s->voice_ = 0;
  }
  for (auto* l : listeners_) l->system_ = nullptr;
}

AudioSystem* AudioSystem::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSystem<AudioSystem>() : nullptr;
}

SilentAudioBackend* AudioSystem::silent() { return dynamic_cast<SilentAudioBackend*>(backend_.get()); }
OpenALBackend* AudioSystem::openal() { return dynamic_cast<OpenALBackend*>(backend_.get()); }

void AudioSystem::Add(AudioSource& source) {
  if (source.system_ == this) return;
  source.system_ = this;
  sources_.push_back(&source);
}

void AudioSystem::Remove(AudioSource& source) {
  if (source.system_ != this) return;
  if (source.voice_) backend_->DestroyVoice(source.voice_);
  source.voice_ = 0;
  source.voiceClip_.reset();
  // A later voice starts with none of these settings, so Sync must send them all again.
  source.sentOnce_ = false;
  source.system_ = nullptr;
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

void AudioSystem::Add(AudioListener& listener) {
  if (listener.system_ == this) return;
  listener.system_ = this;
  listeners_.push_back(&listener);
}

void AudioSystem::Remove(AudioListener& listener) {
  if (listener.system_ != this) return;
  listener.system_ = nullptr;
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

VoiceParams AudioSystem::ParamsFor(const AudioSource& s) const {
  VoiceParams p;
  p.loop = s.loop;
  p.pitch = s.pitch;
  const float pan = std::clamp(s.panStereo, -1.0f, 1.0f);
  // Keeps the pan on a half circle ahead of the listener at unit length: pan 0.6 gives (0.6, 0,
  // -0.8).
  const glm::vec3 flat(pan, 0.0f, -std::sqrt(1.0f - pan * pan));
  const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
  float distanceGain = 1.0f;
  glm::vec3 direction = flat;
  if (blend > 0.0f) {
    glm::vec3 earPos(0.0f);
    glm::quat earRot(1.0f, 0.0f, 0.0f, 0.0f);
    if (!listeners_.empty()) {
      const Transform& ear = listeners_.front()->transform();
      earPos = ear.position();
      earRot = ear.rotation();
    }
    // The listener's frame is the engine's (forward +z); the mixer's looks down -z.
    glm::vec3 rel = glm::inverse(earRot) * (s.transform().position() - earPos);
    rel.z = -rel.z;
    const float d = glm::length(rel);
    const glm::vec3 placed = d > 1e-4f ? rel / d : glm::vec3(0.0f, 0.0f, -1.0f);
    // Blend 0.5 with attenuation 0.25 gives 0.625.
    distanceGain = 1.0f + (Attenuation(s, d) - 1.0f) * blend;
    const glm::vec3 mixed = flat + (placed - flat) * blend;
    const float len = glm::length(mixed);
    // Opposite directions can cancel: pan 0 and a source right behind at blend 0.5 sum to zero,
    // which has no direction.
    direction = len > 1e-4f ? mixed / len : glm::vec3(0.0f, 0.0f, -1.0f);
  }
  p.direction = direction;
  // Mute only zeroes the gain, so the voice keeps playing through the clip unheard.
  p.gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * distanceGain * std::max(0.0f, masterVolume);
  return p;
}

bool AudioSystem::Prepare(AudioSource& source) {
  if (!source.voice_) {
    source.voice_ = backend_->CreateVoice();
    if (!source.voice_) return false;
  }
  Sync(source);
  return true;
}

void AudioSystem::Sync(AudioSource& source) {
  // The clip goes first: SetParams on the OpenAL backend treats streamed and whole clips
  // differently.
  if (source.voiceClip_ != source.clip) {
    backend_->SetClip(source.voice_, source.clip);
    source.voiceClip_ = source.clip;
  }
  const VoiceParams p = ParamsFor(source);
  if (!source.sentOnce_ || !(p == source.sent_)) {
    backend_->SetParams(source.voice_, p);
    source.sent_ = p;
    source.sentOnce_ = true;
  }
}

void AudioSystem::AfterUpdate() {
  for (auto* s : sources_) {
    if (s->voice_) Sync(*s);
  }
  backend_->Advance(Time::unscaledDeltaTime());
}

void AudioSystem::ApplicationPause(bool paused) { backend_->SetDevicePaused(paused); }

}  // namespace engine
