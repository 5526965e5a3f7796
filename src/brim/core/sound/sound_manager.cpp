/*
 * Runs the sound service: play requests become Audio entries in one map per kind, and finished
 * entries move to a shared pool from which they can be played again. The maps, pool and settings
 * live in the single State() object, not in the component, and callers reach them through
 * Instance(), which creates the service and sets up that state when needed. PlayAudio gets its
 * entry from PrepareAudio, which finds or makes it, and then starts it. OnUpdate advances the
 * entries and pools the finished ones, and a scene load drops played entries that are not
 * persistent.
 */
#include "brim/core/sound/sound_manager.h"

#include "brim/core/sound/sound_state.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/core/world.h"

namespace Brim::Core::Sound {

namespace Internal {
// Built on the first call and then shared by the service and its entries, so the data outlives a
// scene or a destroyed component.
SoundState& State() {
  static SoundState state;
  return state;
}
}  // namespace Internal

using Internal::State;

namespace {

// Tried in this order; the first table that loads is used.
constexpr const char* kAssetPaths[] = {"Sounds/SoundLocalAssets", "Sound/SoundLocalAssets",
                                       "SoundLocalAssets"};

// A copy of the ids lets a loop move or erase entries of the map while it runs; the loops look
// each id up again before use.
std::vector<std::int32_t> IdsOf(const SoundManager::AudioMap& map) {
  std::vector<std::int32_t> ids;
  ids.reserve(map.size());
  for (const auto& [id, audio] : map) ids.push_back(id);
  return ids;
}

Audio* Get(SoundManager::AudioMap& map, std::int32_t id) {
  auto it = map.find(id);
  return it == map.end() ? nullptr : it->second.get();
}

// The source comes as its own argument because it is private to Audio: SoundManager is a friend
// and may pass it, this free function is not.
void DestroySource(Audio& audio, engine::Ref<engine::AudioSource>& source) {
  if (auto* s = source.get()) {
    s->Stop();
    engine::Destroy(s);
  }
  source.reset();
  (void)audio;
}

}  // namespace

// --- set-up ---

SoundManager* SoundManager::Instance() {
  auto& s = State();
  engine::Engine* running = engine::Engine::TryCurrent();
  // With no engine running nothing can be created, so the caller gets the service left from
  // before, or null.
  if (!running) return s.instance.get();
  if (!s.instance) {
    // While the engine tears its scenes down there is nowhere to put a new service.
    if (running->scenes().loaded().size() < 2) return nullptr;
    s.instance = engine::FindObjectOfType<SoundManager>(true);
    if (!s.instance) {
      engine::SceneObject& object = engine::CreateObject("SoundManager");
      s.instance = &object.AddComponent<SoundManager>();
      object.AddComponent<engine::AudioListener>();
    }
  }
  if (!s.initialized) {
    // A fresh engine is a new launch: the service starts over with it.
    engine::StaticResets::Add(&State(), [] { State() = Internal::SoundState{}; });
    // Settings are put to their defaults here, so a setter must call Instance() before it writes,
    // or its value would be overwritten by the first later call.
    s.musicAudio.clear();
    s.soundsAudio.clear();
    s.UISoundsAudio.clear();
    s.audioPool.clear();
    s.ignoreDuplicateMusic = true;
    s.ignoreDuplicateSounds = false;
    s.ignoreDuplicateUISounds = false;
    s.globalVolume = s.globalMusicVolume = s.globalSoundsVolume = s.globalUISoundsVolume = 1.0f;
    s.currentMusicID = -1;
    s.muteMusic = s.muteSound = false;
    s.initialized = true;
    // The root is kept, not just the service's own object, because a service found in a scene may
    // sit under a parent.
    engine::SceneObject& root = s.instance->transform().root()->sceneObject();
    engine::KeepAcrossSceneLoads(root);

    bool found = false;
    for (const char* path : kAssetPaths) {
      if (auto assets = SoundLocalAssets::Load(path)) {
        s.audioLocalAssets = std::move(*assets);
        found = true;
        break;
      }
    }
    if (!found) {
      s.audioLocalAssets = {};
      engine::Log::Error("Can't find SoundLocalAssets");
    }
  }
  return s.instance.get();
}

const SoundLocalAssets& SoundManager::audioLocalAssets() {
  Instance();
  return State().audioLocalAssets;
}

void SoundManager::OnEnable() {
  // Dropping the old subscription first keeps a repeated enable from running OnSceneLoaded twice
  // per load.
  sceneLoadedSubscription.Dispose();
  sceneLoadedSubscription = engine::Engine::Current().scenes().sceneLoaded().Subscribe(
      [](engine::Scene&, engine::LoadSceneMode) { OnSceneLoaded(); });
}

void SoundManager::OnDisable() { sceneLoadedSubscription.Dispose(); }

void SoundManager::OnUpdate() {
  // Only the service's own instance runs the entries (a stray second component stays idle).
  if (State().instance.get() != this) return;
  UpdateAllAudio(AudioType::Music);
  UpdateAllAudio(AudioType::Sound);
  UpdateAllAudio(AudioType::UISound);
}

// --- maps ---

SoundManager::AudioMap& SoundManager::MapOf(AudioType audioType) {
  auto& s = State();
  switch (audioType) {
    case AudioType::Music:
      return s.musicAudio;
    case AudioType::Sound:
      return s.soundsAudio;
    case AudioType::UISound:
      return s.UISoundsAudio;
  }
  return s.soundsAudio;
}

Audio* SoundManager::Lookup(AudioType audioType, std::int32_t audioID) {
  Instance();
  // Active entries come first. The pool mixes the kinds, so a pooled entry counts only if its type
  // matches: asking for a sound with the id of a pooled music entry gives null.
  if (Audio* a = Get(MapOf(audioType), audioID)) return a;
  Audio* pooled = Get(State().audioPool, audioID);
  return pooled && pooled->Type() == audioType ? pooled : nullptr;
}

Audio* SoundManager::Lookup(AudioType audioType, const engine::AudioClipPtr& clip) {
  Instance();
  // The first entry with this clip wins, active before pooled. A null clip matches an entry that
  // has none.
  for (auto& [id, a] : MapOf(audioType)) {
    if (a->Clip() == clip) return a.get();
  }
  for (auto& [id, a] : State().audioPool) {
    if (a->Type() == audioType && a->Clip() == clip) return a.get();
  }
  return nullptr;
}

// Ids come from one counter, so at most one kind can match.
Audio* SoundManager::GetAudio(std::int32_t audioID) {
  if (Audio* a = GetMusicAudio(audioID)) return a;
  if (Audio* a = GetSoundAudio(audioID)) return a;
  return GetUISoundAudio(audioID);
}
Audio* SoundManager::GetMusicAudio(std::int32_t audioID) { return Lookup(AudioType::Music, audioID); }
Audio* SoundManager::GetSoundAudio(std::int32_t audioID) { return Lookup(AudioType::Sound, audioID); }
Audio* SoundManager::GetUISoundAudio(std::int32_t audioID) { return Lookup(AudioType::UISound, audioID); }
// One clip can be in use by several kinds at once; music is then preferred, next sounds, next
// interface sounds.
Audio* SoundManager::GetAudio(const engine::AudioClipPtr& clip) {
  if (Audio* a = GetMusicAudio(clip)) return a;
  if (Audio* a = GetSoundAudio(clip)) return a;
  return GetUISoundAudio(clip);
}
Audio* SoundManager::GetMusicAudio(const engine::AudioClipPtr& clip) {
  return Lookup(AudioType::Music, clip);
}
Audio* SoundManager::GetSoundAudio(const engine::AudioClipPtr& clip) {
  return Lookup(AudioType::Sound, clip);
}
Audio* SoundManager::GetUISoundAudio(const engine::AudioClipPtr& clip) {
  return Lookup(AudioType::UISound, clip);
}

bool SoundManager::RestoreAudioFromPool(AudioType audioType, std::int32_t audioID) {
  Instance();
  auto& pool = State().audioPool;
  auto it = pool.find(audioID);
  if (it == pool.end()) return false;
  // Moving the pointer leaves the Audio at the same address, which matters because Audio::Play
  // calls this on itself and carries on afterwards. It has to leave the pool slot before the
  // erase, or the entry would be destroyed.
  std::unique_ptr<Audio> audio = std::move(it->second);
  pool.erase(it);
  audio->pooled = false;
  MapOf(audioType)[audioID] = std::move(audio);
  return true;
}

std::vector<std::int32_t> SoundManager::ActiveIds(AudioType audioType) {
  Instance();
  return IdsOf(MapOf(audioType));
}

std::vector<std::int32_t> SoundManager::PooledIds() {
  Instance();
  return IdsOf(State().audioPool);
}

// --- playing ---

std::int32_t SoundManager::PlayLocalMusic(std::string_view audioKey, bool isFade) {
  Instance();
  for (const auto& file : State().audioLocalAssets.MusicLocalFiles()) {
    if (file.audioName != audioKey) continue;
    // A key without a clip ends in the same error and -1 as an unknown key.
    if (!file.audioClip) break;
    // isFade sets both the fade-in and the fade-out to one second. The last argument, -1, leaves
    // the music now playing its own fade-out time.
    const float fade = isFade ? 1.0f : 0.0f;
    return PlayMusic(file.audioClip, file.volume, file.isLooping, false, fade, fade, -1.0f);
  }
  engine::Log::Error("Local sound " + std::string(audioKey) + " not found!");
  return -1;
}

std::int32_t SoundManager::PlayLocalSound(std::string_view audioKey) {
  Instance();
  for (const auto& file : State().audioLocalAssets.SoundLocalFiles()) {
    if (file.audioName != audioKey) continue;
    if (!file.audioClip) break;
    return PlaySound(file.audioClip, file.volume, file.isLooping, nullptr);
  }
  engine::Log::Error("Local sound " + std::string(audioKey) + " not found!");
  return -1;
}

std::int32_t SoundManager::PlayMusic(const engine::AudioClipPtr& clip, float volume, bool loop, bool persist,
                                     float fadeInSeconds, float fadeOutSeconds,
                                     float currentMusicfadeOutSeconds, engine::Transform* sourceTransform) {
  return PlayAudio(AudioType::Music, clip, volume, loop, persist, fadeInSeconds, fadeOutSeconds,
                   currentMusicfadeOutSeconds, sourceTransform);
}

std::int32_t SoundManager::PlaySound(const engine::AudioClipPtr& clip, float volume, bool loop,
                                     engine::Transform* sourceTransform) {
  // Zero fade times make the first update jump straight to the full volume.
  return PlayAudio(AudioType::Sound, clip, volume, loop, false, 0.0f, 0.0f, -1.0f, sourceTransform);
}

std::int32_t SoundManager::PlaySound(const engine::AudioClipPtr& clip, float volume, bool loop, bool persist,
                                     float fadeInSeconds, float fadeOutSeconds,
                                     engine::Transform* sourceTransform) {
  return PlayAudio(AudioType::Sound, clip, volume, loop, persist, fadeInSeconds, fadeOutSeconds, -1.0f,
                   sourceTransform);
}

std::int32_t SoundManager::PlayUISound(const engine::AudioClipPtr& clip, float volume, bool loop,
                                       engine::Transform* sourceTransform) {
  return PlayAudio(AudioType::UISound, clip, volume, loop, false, 0.0f, 0.0f, -1.0f, sourceTransform);
}

std::int32_t SoundManager::PlayUISound(const engine::AudioClipPtr& clip, float volume, bool loop,
                                       bool persist, float fadeInSeconds, float fadeOutSeconds,
                                       engine::Transform* sourceTransform) {
  return PlayAudio(AudioType::UISound, clip, volume, loop, persist, fadeInSeconds, fadeOutSeconds, -1.0f,
                   sourceTransform);
}

// Preparing stops nothing, so the fade-out time for the current music has no use here.
std::int32_t SoundManager::PrepareMusic(const engine::AudioClipPtr& clip, float volume, bool loop,
                                        bool persist, float fadeInSeconds, float fadeOutSeconds,
                                        float /*currentMusicfadeOutSeconds*/,
                                        engine::Transform* sourceTransform) {
  return PrepareAudio(AudioType::Music, clip, volume, loop, persist, fadeInSeconds, fadeOutSeconds,
                      sourceTransform);
}

std::int32_t SoundManager::PrepareSound(const engine::AudioClipPtr& clip, float volume, bool loop,
                                        bool persist, float fadeInSeconds, float fadeOutSeconds,
                                        engine::Transform* sourceTransform) {
  return PrepareAudio(AudioType::Sound, clip, volume, loop, persist, fadeInSeconds, fadeOutSeconds,
                      sourceTransform);
}

std::int32_t SoundManager::PrepareUISound(const engine::AudioClipPtr& clip, float volume, bool loop,
                                          bool persist, float fadeInSeconds, float fadeOutSeconds,
                                          engine::Transform* sourceTransform) {
  return PrepareAudio(AudioType::UISound, clip, volume, loop, persist, fadeInSeconds, fadeOutSeconds,
                      sourceTransform);
}

std::int32_t SoundManager::PrepareAudio(AudioType audioType, const engine::AudioClipPtr& clip, float volume,
                                        bool loop, bool persist, float fadeInSeconds, float fadeOutSeconds,
                                        engine::Transform* sourceTransform) {
  // No service (the engine is tearing its scenes down): the request is dropped.
  if (!Instance()) return -1;
  auto& s = State();
  if (!clip) engine::Log::Error("[Lumo Sound Manager] Audio clip is null");
  const bool ignoreDuplicates = audioType == AudioType::Music   ? s.ignoreDuplicateMusic
                                : audioType == AudioType::Sound ? s.ignoreDuplicateSounds
                                                                : s.ignoreDuplicateUISounds;
  if (ignoreDuplicates) {
    // The entry found is returned as it is: if it was made with volume 0.5 and this request asks
    // for 1.0, it plays at 0.5.
    if (Audio* existing = Lookup(audioType, clip)) return existing->AudioID();
  }
  auto audio = std::make_unique<Audio>(audioType, clip, loop, persist, volume, fadeInSeconds, fadeOutSeconds,
                                       sourceTransform);
  const std::int32_t id = audio->AudioID();
  MapOf(audioType)[id] = std::move(audio);
  return id;
}

std::int32_t SoundManager::PlayAudio(AudioType audioType, const engine::AudioClipPtr& clip, float volume,
                                     bool loop, bool persist, float fadeInSeconds, float fadeOutSeconds,
                                     float currentMusicfadeOutSeconds, engine::Transform* sourceTransform) {
  const std::int32_t id =
      PrepareAudio(audioType, clip, volume, loop, persist, fadeInSeconds, fadeOutSeconds, sourceTransform);
  if (id < 0) return id;
  auto& s = State();
  Audio* audio = nullptr;
  if (audioType == AudioType::Music) {
    // The current music is left alone; going on would stop and restart it.
    if (id == s.currentMusicID) return id;
    // This stops the new entry as well, since PrepareAudio has already put it in the map; the
    // Play() below clears that stop. It also sets currentMusicID to -1, so the new id must be
    // stored afterwards.
    StopAllMusic(currentMusicfadeOutSeconds);
    s.currentMusicID = id;
    audio = Get(s.musicAudio, id);
    if (!audio && s.ignoreDuplicateMusic) audio = Get(s.audioPool, id);
    // Muted before Play() so that a source created there starts out muted.
    if (audio) audio->SetMute(s.muteMusic);
  } else {
    // A reused entry may still sit in the pool; Play() brings it back.
    audio = Get(MapOf(audioType), id);
    if (!audio) audio = Get(s.audioPool, id);
    if (audio) audio->SetMute(s.muteSound);
  }
  if (audio) audio->Play();
  return id;
}

// --- stopping, pausing ---

void SoundManager::StopAllOf(AudioType audioType, float fadeOutSeconds) {
  Instance();
  auto& map = MapOf(audioType);
  for (std::int32_t id : IdsOf(map)) {
    Audio* a = Get(map, id);
    if (!a) continue;
    // The time is written into the entry and stays for later stops. Zero or less keeps the entry's
    // own: 2 sets a fade-out of 2 seconds, while 0 leaves FadeOutSeconds as it was.
    if (fadeOutSeconds > 0.0f) a->FadeOutSeconds = fadeOutSeconds;
    a->Stop();
  }
}

void SoundManager::StopAll() { StopAll(-1.0f); }

void SoundManager::StopAll(float musicFadeOutSeconds) {
  StopAllMusic(musicFadeOutSeconds);
  StopAllSounds();
  StopAllUISounds();
}

void SoundManager::StopAllMusic() { StopAllMusic(-1.0f); }

void SoundManager::StopAllMusic(float fadeOutSeconds) {
  StopAllOf(AudioType::Music, fadeOutSeconds);
  // Cleared at once, while the old music may still be fading, so asking for the same clip again
  // restarts it instead of returning early in PlayAudio.
  State().currentMusicID = -1;
}

void SoundManager::StopAllSounds() { StopAllOf(AudioType::Sound, -1.0f); }
void SoundManager::StopAllUISounds() { StopAllOf(AudioType::UISound, -1.0f); }

void SoundManager::StopSound(std::int32_t audioID) {
  Instance();
  // Looks only among the active sounds; ids of music, interface sounds and pooled entries have no
  // effect.
  if (Audio* a = Get(State().soundsAudio, audioID)) a->Stop();
}

void SoundManager::PauseAllOf(AudioType audioType, bool pause) {
  Instance();
  auto& map = MapOf(audioType);
  for (std::int32_t id : IdsOf(map)) {
    Audio* a = Get(map, id);
    // Without a source there is nothing to pause, and a paused flag would keep the entry out of
    // the pool, as UpdateAllAudio skips paused entries.
    if (!a || !a->Source()) continue;
    if (pause) {
      a->Pause();
    } else {
      a->Resume();
    }
  }
}

void SoundManager::PauseAll() {
  PauseAllMusic();
  PauseAllSounds();
  PauseAllUISounds();
}
// Also resumes active entries that were paused one by one, as nothing records which call paused
// them.
void SoundManager::ResumeAll() {
  ResumeAllMusic();
  ResumeAllSounds();
  ResumeAllUISounds();
}
void SoundManager::PauseAllMusic() { PauseAllOf(AudioType::Music, true); }
void SoundManager::PauseAllSounds() { PauseAllOf(AudioType::Sound, true); }
void SoundManager::PauseAllUISounds() { PauseAllOf(AudioType::UISound, true); }
void SoundManager::ResumeAllMusic() { PauseAllOf(AudioType::Music, false); }
void SoundManager::ResumeAllSounds() { PauseAllOf(AudioType::Sound, false); }
void SoundManager::ResumeAllUISounds() { PauseAllOf(AudioType::UISound, false); }

// --- global settings ---

bool SoundManager::IgnoreDuplicateMusic() { return Instance(), State().ignoreDuplicateMusic; }
// The comma runs Instance() first: on a first use, the set-up would otherwise come later and put
// the default over the value just set. The other setters here depend on the same order.
void SoundManager::SetIgnoreDuplicateMusic(bool value) { Instance(), State().ignoreDuplicateMusic = value; }
bool SoundManager::IgnoreDuplicateSounds() { return Instance(), State().ignoreDuplicateSounds; }
void SoundManager::SetIgnoreDuplicateSounds(bool value) { Instance(), State().ignoreDuplicateSounds = value; }
bool SoundManager::IgnoreDuplicateUISounds() { return Instance(), State().ignoreDuplicateUISounds; }
void SoundManager::SetIgnoreDuplicateUISounds(bool value) {
  Instance(), State().ignoreDuplicateUISounds = value;
}
float SoundManager::GlobalVolume() { return Instance(), State().globalVolume; }
// Nothing is pushed to the sources here; each entry with a source multiplies the value in at its
// next Update.
void SoundManager::SetGlobalVolume(float value) { Instance(), State().globalVolume = value; }
float SoundManager::GlobalMusicVolume() { return Instance(), State().globalMusicVolume; }
void SoundManager::SetGlobalMusicVolume(float value) { Instance(), State().globalMusicVolume = value; }
float SoundManager::GlobalSoundsVolume() { return Instance(), State().globalSoundsVolume; }
void SoundManager::SetGlobalSoundsVolume(float value) { Instance(), State().globalSoundsVolume = value; }
float SoundManager::GlobalUISoundsVolume() { return Instance(), State().globalUISoundsVolume; }
void SoundManager::SetGlobalUISoundsVolume(float value) { Instance(), State().globalUISoundsVolume = value; }
std::int32_t SoundManager::CurrentMusicID() { return Instance(), State().currentMusicID; }
bool SoundManager::MuteMusic() { return Instance(), State().muteMusic; }
bool SoundManager::MuteSound() { return Instance(), State().muteSound; }

void SoundManager::SetMuteMusic(bool value) {
  Instance();
  // Pooled entries are passed over because PlayAudio sets the current flag when it plays them
  // again.
  for (auto& [id, a] : State().musicAudio) a->SetMute(value);
  State().muteMusic = value;
}

void SoundManager::SetMuteSound(bool value) {
  Instance();
  for (auto& [id, a] : State().soundsAudio) a->SetMute(value);
  for (auto& [id, a] : State().UISoundsAudio) a->SetMute(value);
  State().muteSound = value;
}

// --- per frame, scene loads ---

void SoundManager::UpdateAllAudio(AudioType audioType) {
  // Updates the active entries of one kind and pools those that neither play nor wait in a pause.
  // A prepared entry not yet played counts as finished too and moves to the pool at the next
  // update, where Play() finds it.
  auto& map = MapOf(audioType);
  auto& pool = State().audioPool;
  for (std::int32_t id : IdsOf(map)) {
    auto it = map.find(id);
    if (it == map.end()) continue;
    Audio& a = *it->second;
    a.Update();
    if (a.isPlaying || a.paused) continue;
    // Finished: the record stays, its engine source goes.
    DestroySource(a, a.source);
    a.pooled = true;
    // Moved before the erase so the record survives. The reference a stays valid until the
    // trimming below, which may destroy this very entry if its id is the lowest.
    pool[id] = std::move(it->second);
    map.erase(it);
    // Trims only the kind just added to. With one entry over the limit, the lowest id goes unless
    // it is the current music, in which case the next one does.
    std::size_t ofType = 0;
    for (const auto& [pid, p] : pool) ofType += p->Type() == audioType;
    for (auto p = pool.begin(); ofType > kMaxPooledPerType && p != pool.end();) {  // ids rise: oldest first
      if (p->second->Type() == audioType && p->first != State().currentMusicID) {
        p = pool.erase(p);
        --ofType;
      } else {
        ++p;
      }
    }
  }
}

void SoundManager::RemoveNonPersistent(AudioMap& map, bool destroySources) {
  for (std::int32_t id : IdsOf(map)) {
    auto it = map.find(id);
    if (it == map.end()) continue;
    Audio& a = *it->second;
    // An entry with activated false has been prepared but has not yet run, so it is kept for the
    // new scene.
    if (a.Persist || !a.activated) continue;
    if (destroySources) DestroySource(a, a.source);
    if (id == State().currentMusicID) State().currentMusicID = -1;
    map.erase(it);
  }
}

void SoundManager::OnSceneLoaded() {
  auto& s = State();
  RemoveNonPersistent(s.musicAudio, true);
  RemoveNonPersistent(s.soundsAudio, true);
  RemoveNonPersistent(s.UISoundsAudio, true);
  // No source to destroy here: entries lose theirs before they enter the pool.
  RemoveNonPersistent(s.audioPool, false);
}

}  // namespace Brim::Core::Sound
