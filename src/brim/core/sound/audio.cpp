/*
 * Takes one sound entry through its life. The settings are kept in the entry, and Play makes an
 * engine source for it when there is none. Play, Stop and SetVolume only record a start volume and
 * a target; Update does the blending, writes the result to the source and halts it at the end of a
 * stop. Nothing fades or stops unless SoundManager keeps calling Update. Once the entry has
 * finished, SoundManager removes the source and pools the entry, and a later Play brings it back
 * with a new source.
 */
#include "brim/core/sound/audio.h"

#include <algorithm>

#include "brim/core/sound/sound_state.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace Brim::Core::Sound {

using Internal::State;

// The volume starts at 0 and the target at the given value, so a new entry fades in from silence
// once played. The id comes from one counter shared by the kinds.
Audio::Audio(AudioType audioType, engine::AudioClipPtr clipValue, bool loopValue, bool persist,
             float volumeValue, float fadeInValue, float fadeOutValue,
             engine::Transform* sourceTransformValue)
    : Persist(persist),
      FadeInSeconds(fadeInValue),
      FadeOutSeconds(fadeOutValue),
      audioID(State().nextAudioID++),
      type(audioType),
      clip(std::move(clipValue)),
      loop(loopValue),
      targetVolume(volumeValue),
      initTargetVolume(volumeValue) {
  SoundManager* service = SoundManager::Instance();
  engine::Transform* own = service ? &service->transform() : nullptr;
  // Only a carrier of its own places the sound in the world.
  spatialBlend = sourceTransformValue && sourceTransformValue != own ? 1.0f : 0.0f;
  SetSourceTransform(sourceTransformValue);
}

// This setter and those below store the value first because the source is destroyed when the entry
// is pooled; CopySettingsTo gives the stored values to the next one.
void Audio::SetClip(engine::AudioClipPtr value) {
  clip = std::move(value);
  if (auto* s = source.get()) s->clip = clip;
}
void Audio::SetLoop(bool value) {
  loop = value;
  if (auto* s = source.get()) s->loop = value;
}
void Audio::SetMute(bool value) {
  mute = value;
  if (auto* s = source.get()) s->mute = value;
}
void Audio::SetPriority(std::int32_t value) {
  priority = value;
  if (auto* s = source.get()) s->priority = value;
}
void Audio::SetPitch(float value) {
  pitch = value;
  if (auto* s = source.get()) s->pitch = value;
}
void Audio::SetStereoPan(float value) {
  stereoPan = value;
  if (auto* s = source.get()) s->panStereo = value;
}
void Audio::SetSpatialBlend(float value) {
  spatialBlend = value;
  if (auto* s = source.get()) s->spatialBlend = value;
}
void Audio::SetReverbZoneMix(float value) {
  reverbZoneMix = value;
  if (auto* s = source.get()) s->reverbZoneMix = value;
}
void Audio::SetDopplerLevel(float value) {
  dopplerLevel = value;
  if (auto* s = source.get()) s->dopplerLevel = value;
}
void Audio::SetSpread(float value) {
  spread = value;
  if (auto* s = source.get()) s->spread = value;
}
void Audio::SetRolloffMode(engine::AudioRolloffMode value) {
  rolloffMode = value;
  if (auto* s = source.get()) s->rolloffMode = value;
}
void Audio::SetMax3DDistance(float value) {
  max3DDistance = value;
  if (auto* s = source.get()) s->maxDistance = value;
}
void Audio::SetMin3DDistance(float value) {
  min3DDistance = value;
  if (auto* s = source.get()) s->minDistance = value;
}

// Play reads this only when it has to create a source, so a source that already exists stays on
// its old object.
void Audio::SetSourceTransform(engine::Transform* value) {
  if (!value) {
    SoundManager* service = SoundManager::Instance();
    value = service ? &service->transform() : nullptr;
  }
  sourceTransform = value;
}

void Audio::CopySettingsTo(engine::AudioSource& s) const {
  s.clip = clip;
  s.loop = loop;
  s.mute = mute;
  // Three factors multiply: an entry at 0.5 with its kind at 0.8 and the global volume at 0.5 is
  // heard at 0.2.
  s.volume = volume * GlobalVolumeOfKind() * State().globalVolume;
  s.priority = priority;
  s.pitch = pitch;
  s.panStereo = stereoPan;
  s.spatialBlend = spatialBlend;
  s.reverbZoneMix = reverbZoneMix;
  s.dopplerLevel = dopplerLevel;
  s.spread = spread;
  s.rolloffMode = rolloffMode;
  s.maxDistance = max3DDistance;
  s.minDistance = min3DDistance;
}

float Audio::GlobalVolumeOfKind() const {
  switch (type) {
    case AudioType::Music:
      return State().globalMusicVolume;
    case AudioType::Sound:
      return State().globalSoundsVolume;
    case AudioType::UISound:
      return State().globalUISoundsVolume;
  }
  return 1.0f;
}

// The current volume becomes the start of the fade, so a change in mid-fade goes on from the level
// reached without a jump.
void Audio::StartFade(float to, float fadeSeconds) {
  targetVolume = to;
  tempFadeSeconds = fadeSeconds;
  fadeInterpolater = 0.0f;
  onFadeStartVolume = volume;
}

void Audio::Play() { Play(initTargetVolume); }

void Audio::Play(float playVolume) {
  // A pooled entry must be back in its active map before it plays, since UpdateAllAudio walks the
  // active maps alone and would not fade it.
  if (pooled) {
    if (!SoundManager::RestoreAudioFromPool(type, audioID)) return;
  }
  if (!source) {
    engine::Transform* carrier = sourceTransform.get();
    if (!carrier) {
      SoundManager* service = SoundManager::Instance();
      if (!service) return;  // no engine running: nothing can play
      carrier = &service->transform();
      sourceTransform = carrier;
    }
    auto& created = carrier->sceneObject().AddComponent<engine::AudioSource>();
    CopySettingsTo(created);
    source = &created;
  }
  source->Play();
  isPlaying = true;
  // The source now plays from the start: a stop still fading out, or a pause, no longer holds.
  stopping = false;
  paused = false;
  targetVolume = playVolume;
  fadeInterpolater = 0.0f;
  onFadeStartVolume = volume;
}

void Audio::Stop() {
  fadeInterpolater = 0.0f;
  onFadeStartVolume = volume;
  targetVolume = 0.0f;
  stopping = true;
}

void Audio::Pause() {
  if (auto* s = source.get()) s->Pause();
  paused = true;
}

void Audio::UnPause() {
  if (auto* s = source.get()) s->UnPause();
  paused = false;
}

void Audio::Resume() { UnPause(); }

void Audio::SetVolume(float newVolume) {
  newVolume = std::clamp(newVolume, 0.0f, 1.0f);
  // Compared with the target, not the current volume: with a target of 0.8, a call with 0.5 uses
  // FadeOutSeconds even if the fade has so far reached only 0.2.
  StartFade(newVolume, newVolume > targetVolume ? FadeInSeconds : FadeOutSeconds);
}

void Audio::SetVolume(float newVolume, float fadeSeconds) {
  StartFade(std::clamp(newVolume, 0.0f, 1.0f), fadeSeconds);
}

void Audio::SetVolume(float newVolume, float fadeSeconds, float startVolume) {
  // Must come before StartFade, which copies volume as the start of the fade.
  volume = startVolume;
  StartFade(std::clamp(newVolume, 0.0f, 1.0f), fadeSeconds);
}

void Audio::Set3DDistances(float min, float max) {
  SetMin3DDistance(min);
  SetMax3DDistance(max);
}

void Audio::Update() {
  engine::AudioSource* s = source.get();
  if (!s) return;
  // Set only for an entry with a source, so one prepared and not yet played is kept by
  // RemoveNonPersistent.
  activated = true;
  if (volume != targetVolume) {
    fadeInterpolater += engine::Time::unscaledDeltaTime();
    const float fadeSeconds =
        tempFadeSeconds != -1.0f ? tempFadeSeconds : (volume < targetVolume ? FadeInSeconds : FadeOutSeconds);
    // From 0 to 0.5 over 2 seconds, 0.5 seconds in: t is 0.25 and the volume 0.125. A fade time of
    // 0 gives t = 1, which reaches the target in a single update.
    const float t = fadeSeconds > 0.0f ? std::clamp(fadeInterpolater / fadeSeconds, 0.0f, 1.0f) : 1.0f;
    volume = onFadeStartVolume + (targetVolume - onFadeStartVolume) * t;
  } else {
    tempFadeSeconds = -1.0f;
  }
  s->volume = volume * GlobalVolumeOfKind() * State().globalVolume;
  if (volume == 0.0f && stopping) {
    s->Stop();
    stopping = false;
    isPlaying = false;
    paused = false;
  }
  // Without focus the device is paused and sources report nothing useful.
  const engine::Engine* e = engine::Engine::TryCurrent();
  const bool focused = e && !e->applicationPaused();
  if (s->isPlaying() != isPlaying && focused) isPlaying = s->isPlaying();
}

}  // namespace Brim::Core::Sound
