// The sound service against the recording backend: keys, music reuse, duplicates, fades in real
// time, global volumes, pause and resume, pooling and scene-load clean-up.
#include "brim/core/sound/sound_manager.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/content/resources.h"
#include "support/test_world.h"

namespace {

using Brim::Core::Sound::Audio;
using Brim::Core::Sound::AudioType;
using Brim::Core::Sound::SoundManager;
using engine::AudioEventKind;

// A mono clip at 8 kHz with a constant non-zero sample. The length is truncated to whole samples:
// 0.25 s gives 2000. Tests can pick a duration to the frame without needing shipped sounds.
engine::AudioClipPtr Tone(const char* name, double seconds) {
  const int rate = 8000;
  return std::make_shared<engine::AudioClip>(
      name, 1, rate, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate), 100));
}

class SoundManagerTest : public testing_support::TestWorld {
 protected:
  // The base set-up comes first because it provides the engine whose scenes are used here. Loading
  // an empty scene gives the service and the test objects a world to live in; "Other" is only
  // registered, for the test that changes scenes.
  void SetUp() override {
    TestWorld::SetUp();
    engine().scenes().Register("Main", [](engine::Scene&) {});
    engine().scenes().Register("Other", [](engine::Scene&) {});
    engine().scenes().LoadNow("Main");
  }
  engine::SilentAudioBackend& rec() { return *recordedAudio(); }
  // The gain the mixer has for the entry's source now.
  float GainOf(std::int32_t id) {
    // An unknown entry, or one without a source, gives -1. That is never a real gain, so such an
    // entry cannot pass for a silent one when a test expects 0.
    Audio* a = SoundManager::GetAudio(id);
    if (!a || !a->Source()) return -1.0f;
    return audio().ParamsFor(*a->Source()).gain;
  }
  // Counts the audio sources that entries hold on the service object; pooling an entry removes its
  // source. Asking for the instance creates the service if there is none yet.
  std::size_t SourcesOnService() {
    return SoundManager::Instance()->sceneObject().GetComponents<engine::AudioSource>().size();
  }
  // Alternates two tracks by stage: stage 1 gives 1 % 2 + 1 = 2, stage 2 gives 1, and stage 3
  // gives 2 again.
  static std::string MusicKey(int stage) { return "TitleScreen" + std::to_string(stage % 2 + 1); }
};

TEST_F(SoundManagerTest, SetsItselfUpOnFirstUse) {
  // This must be checked before the first call to the service, since first use is what creates the
  // object.
  EXPECT_EQ(engine::Find("SoundManager"), nullptr);
  EXPECT_EQ(SoundManager::CurrentMusicID(), -1);
  SoundManager* service = SoundManager::Instance();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->sceneObject().name(), "SoundManager");
  EXPECT_NE(service->GetComponent<engine::AudioListener>(), nullptr);
  // The persistent scene is what lets the service outlive scene loads.
  EXPECT_EQ(service->sceneObject().scene(), &engine().scenes().persistent());
  EXPECT_TRUE(SoundManager::IgnoreDuplicateMusic());
  EXPECT_FALSE(SoundManager::IgnoreDuplicateSounds());
  EXPECT_EQ(SoundManager::GlobalMusicVolume(), 1.0f);
  EXPECT_EQ(SoundManager::audioLocalAssets().MusicLocalFiles().size(), 2u);
  EXPECT_EQ(SoundManager::Instance(), service);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

// First use adopts a component already placed in the scene, whatever its object is called, instead
// of adding a second service.
TEST_F(SoundManagerTest, FindsAServiceAlreadyInTheScene) {
  auto& placed = engine::CreateObject("Audio").AddComponent<SoundManager>();
  EXPECT_EQ(SoundManager::Instance(), &placed);
  EXPECT_EQ(engine::Find("SoundManager"), nullptr);
}

TEST_F(SoundManagerTest, EveryGameKeyPlaysARealClip) {
  for (const char* key :
       {"Coin", "TakeRevive", "Brake", "hit_road", "hit_obstacle", "hit_railing", "WinSound"}) {
    const std::int32_t id = SoundManager::PlayLocalSound(key);
    ASSERT_GE(id, 0) << key;
    ASSERT_NE(SoundManager::GetSoundAudio(id)->Clip(), nullptr);
    EXPECT_GT(SoundManager::GetSoundAudio(id)->Clip()->length(), 0.1) << key;
  }
  for (const char* key : {"TitleScreen1", "TitleScreen2"}) {
    // The second argument asks for a fade-in; false starts the music at its table volume.
    const std::int32_t id = SoundManager::PlayLocalMusic(key, false);
    ASSERT_GE(id, 0) << key;
    EXPECT_TRUE(SoundManager::GetMusicAudio(id)->Loop());
  }
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

struct MissingKeyCase {
  const char* name;
  // Chooses which play call gets the key, and so which of the two key tables is searched.
  bool music;
  const char* key;
};

class MissingKey : public SoundManagerTest, public ::testing::WithParamInterface<MissingKeyCase> {};

// A failed lookup must leave no trace beyond the error: no active entry and no event at the
// backend.
TEST_P(MissingKey, LogsAndReturnsMinusOne) {
  const auto& c = GetParam();
  const std::int32_t id =
      c.music ? SoundManager::PlayLocalMusic(c.key, true) : SoundManager::PlayLocalSound(c.key);
  EXPECT_EQ(id, -1);
  EXPECT_TRUE(
      engine::Log::Contains(engine::LogLevel::Error, std::string("Local sound ") + c.key + " not found!"));
  EXPECT_TRUE(SoundManager::ActiveIds(c.music ? AudioType::Music : AudioType::Sound).empty());
  EXPECT_TRUE(rec().events().empty());
}

// The cases show that keys are case-sensitive and that sounds and music have separate tables: a
// valid key of one kind is missing for the other. The last argument turns each case's name into
// its test name.
INSTANTIATE_TEST_SUITE_P(Keys, MissingKey,
                         ::testing::Values(MissingKeyCase{"unknown_sound", false, "Bell"},
                                           MissingKeyCase{"case_matters", false, "coin"},
                                           MissingKeyCase{"music_key_as_sound", false, "TitleScreen1"},
                                           MissingKeyCase{"sound_key_as_music", true, "Coin"},
                                           MissingKeyCase{"unknown_music", true, "TitleScreen3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerTest, KeysOfOtherTypesUseTheirText) {
  // A number is looked up by its decimal text, so the error names the key as "42".
  EXPECT_EQ(SoundManager::PlayLocalSound(42), -1);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Local sound 42 not found!"));
  EXPECT_GE(SoundManager::PlayLocalMusic(std::string("TitleScreen") + std::to_string(2), false), 0);
}

TEST_F(SoundManagerTest, WithoutTheKeyTableEveryKeyIsMissing) {
  const auto root = engine::Resources::Root();
  const auto empty = std::filesystem::temp_directory_path() / "skywheel-no-sounds";
  std::filesystem::create_directories(empty);
  // The root must change before the service is first used, because the key table is loaded during
  // its set-up. It is a static setting, so it is put back at the end for later tests; the checks
  // in between do not abort, so that line is reached.
  engine::Resources::SetRoot(empty);
  SoundManager::Instance();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Can't find SoundLocalAssets"));
  EXPECT_EQ(SoundManager::PlayLocalSound("Coin"), -1);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Local sound Coin not found!"));
  engine::Resources::SetRoot(root);
}

TEST_F(SoundManagerTest, NullClipIsReportedAndNothingPlays) {
  // A null clip still gets an entry and an ID. With nothing to play, the entry is in the pool two
  // frames later.
  const std::int32_t id = SoundManager::PlaySound(nullptr);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "[Lumo Sound Manager] Audio clip is null"));
  StepFrames(2);
  EXPECT_TRUE(rec().Playing().empty());
  EXPECT_NE(std::find(SoundManager::PooledIds().begin(), SoundManager::PooledIds().end(), id),
            SoundManager::PooledIds().end());
}

TEST_F(SoundManagerTest, CurrentMusicWithoutFadeNeitherRestartsNorFades) {
  const std::int32_t first = SoundManager::PlayLocalMusic("TitleScreen2", false);
  // 60 frames are one second, enough to tell a restart, which would go back to 0, from music that
  // simply goes on.
  StepFrames(60);
  const double position = rec().Playing("TitleScreen2").at(0).time;
  // Asking for the music that is already current returns its ID without a second play event, and
  // one more frame moves the position by exactly 1/60 s.
  EXPECT_EQ(SoundManager::PlayLocalMusic("TitleScreen2", false), first);
  StepFrames(1);
  EXPECT_EQ(rec().EventsOf(AudioEventKind::Play, "TitleScreen2").size(), 1u);
  EXPECT_NEAR(rec().Playing("TitleScreen2").at(0).time, position + 1.0 / 60.0, 1e-6);
  EXPECT_FLOAT_EQ(SoundManager::GetMusicAudio(first)->Volume(), 0.6f) << "the table's volume, no fade";
}

TEST_F(SoundManagerTest, StageMusicAlternatesAndComesBackFromThePool) {
  const std::int32_t stage1 = SoundManager::PlayLocalMusic(MusicKey(1), false);
  StepFrames(2);
  EXPECT_EQ(SoundManager::CurrentMusicID(), stage1);
  EXPECT_EQ(SoundManager::GetMusicAudio(stage1)->Clip()->name(), "TitleScreen2");

  // The new track becomes current at once, although the old one stops only on the next frame.
  const std::int32_t stage2 = SoundManager::PlayLocalMusic(MusicKey(2), false);
  EXPECT_NE(stage2, stage1);
  EXPECT_EQ(SoundManager::CurrentMusicID(), stage2);
  StepFrames(1);  // fade-out 0: the first music stops at once...
  EXPECT_TRUE(rec().Playing("TitleScreen2").empty());
  EXPECT_EQ(rec().Playing("TitleScreen1").size(), 1u);
  StepFrames(1);  // ...and is pooled on the next update
  EXPECT_TRUE(SoundManager::GetMusicAudio(stage1)->Pooled());
  // The pooled track gave up its source, so the one left belongs to the current music.
  EXPECT_EQ(SourcesOnService(), 1u);

  // Stage 3 maps to the same track as stage 1, so its pooled entry is revived under its old ID,
  // unlike sounds, which get a new entry.
  EXPECT_EQ(SoundManager::PlayLocalMusic(MusicKey(3), false), stage1);
  EXPECT_EQ(SoundManager::CurrentMusicID(), stage1);
  EXPECT_FALSE(SoundManager::GetMusicAudio(stage1)->Pooled());
  StepFrames(2);
  EXPECT_EQ(rec().Playing("TitleScreen2").size(), 1u);
  EXPECT_TRUE(rec().Playing("TitleScreen1").empty());
}

TEST_F(SoundManagerTest, TwoCoinsInOneFramePlayTogether) {
  const std::int32_t a = SoundManager::PlayLocalSound("Coin");
  const std::int32_t b = SoundManager::PlayLocalSound("Coin");
  // IDs are handed out in sequence, and duplicate sounds are allowed by default, so the second
  // coin is a separate entry. Both gains are the table's volume, with the global volumes still at
  // 1.
  EXPECT_EQ(b, a + 1);
  StepFrames(1);
  ASSERT_EQ(rec().Playing("Coin").size(), 2u);
  EXPECT_FLOAT_EQ(GainOf(a), 0.9f);
  EXPECT_FLOAT_EQ(GainOf(b), 0.9f);
}

TEST_F(SoundManagerTest, SoundsPoolWhenTheirClipEnds) {
  auto clip = Tone("blip", 0.25);
  const std::int32_t id = SoundManager::PlaySound(clip);
  StepFrames(1);
  EXPECT_EQ(SourcesOnService(), 1u);
  // With the frame before, this makes 15 frames of 1/60 s, exactly the clip's 0.25 s. The service
  // has already updated by the time the mix ends the clip, so the entry still counts as active
  // until the next frame.
  StepFrames(14);  // 0.25 s: the clip ends in this frame's mix
  EXPECT_TRUE(SoundManager::ActiveIds(AudioType::Sound) == std::vector<std::int32_t>{id});
  StepFrames(1);  // the next service update pools it and removes its source
  Audio* entry = SoundManager::GetSoundAudio(id);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->Pooled());
  EXPECT_EQ(entry->Source(), nullptr);
  EXPECT_EQ(SourcesOnService(), 0u);
  EXPECT_TRUE(SoundManager::ActiveIds(AudioType::Sound).empty());
  ASSERT_EQ(rec().EventsOf(AudioEventKind::End, "blip").size(), 1u);
  EXPECT_FLOAT_EQ(rec().EventsOf(AudioEventKind::End, "blip")[0].peakGain, 1.0f)
      << "it was heard at full volume";
  // Sounds are not reused: the next play makes a new entry.
  EXPECT_EQ(SoundManager::PlaySound(clip), id + 1);
}

TEST_F(SoundManagerTest, ZeroSoundVolumeStillPlaysSoundsSilentlyAndLeavesMusic) {
  SoundManager::SetGlobalSoundsVolume(0.0f);
  const std::int32_t music = SoundManager::PlayLocalMusic("TitleScreen1", false);
  const std::int32_t coin = SoundManager::PlayLocalSound("Coin");
  EXPECT_GE(coin, 0);
  StepFrames(1);
  EXPECT_EQ(rec().Playing("Coin").size(), 1u);
  EXPECT_FLOAT_EQ(GainOf(coin), 0.0f);
  EXPECT_FLOAT_EQ(GainOf(music), 0.6f);
  // Long enough for the coin to finish. A gain of 0 must not skip or hold the clip, since the
  // entry reaches the pool only by ending.
  StepSeconds(1.5);
  EXPECT_TRUE(SoundManager::GetSoundAudio(coin)->Pooled());
  ASSERT_EQ(rec().EventsOf(AudioEventKind::End, "Coin").size(), 1u);
  EXPECT_EQ(rec().EventsOf(AudioEventKind::End, "Coin")[0].peakGain, 0.0f) << "played to the end, never heard";
}

TEST_F(SoundManagerTest, GlobalVolumesMultiply) {
  // The arguments after the volume are looping, persistence across scene loads and two fade times.
  // With no fade the gain is 0.8 from the first frame.
  const std::int32_t music = SoundManager::PlayMusic(Tone("m", 10), 0.8f, true, false, 0, 0);
  StepFrames(1);
  SoundManager::SetGlobalVolume(0.5f);
  SoundManager::SetGlobalMusicVolume(0.5f);
  EXPECT_FLOAT_EQ(GainOf(music), 0.8f) << "takes effect from the next frame";
  StepFrames(1);
  // Entry, global and music volumes multiply: 0.8 * 0.5 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(GainOf(music), 0.2f);
}

TEST_F(SoundManagerTest, PauseAllHoldsEverythingAndResumeAllContinues) {
  const std::int32_t music = SoundManager::PlayLocalMusic("TitleScreen1", false);
  const std::int32_t sound = SoundManager::PlaySound(Tone("blip", 0.5));
  // 12 frames are 0.2 s, the position that both voices must still have after the pause.
  StepFrames(12);
  SoundManager::PauseAll();
  EXPECT_TRUE(rec().Playing().empty());
  // The pause lasts much longer than the 0.5 s clip, so the sound would have ended and been pooled
  // if its time had kept running.
  StepSeconds(2.0);
  Audio* s = SoundManager::GetSoundAudio(sound);
  EXPECT_FALSE(s->Pooled()) << "a paused entry is never pooled";
  EXPECT_TRUE(s->Paused());
  SoundManager::ResumeAll();
  // Read without stepping a frame: resuming takes effect at once and continues from 0.2 s, not
  // from the start.
  const auto voices = rec().Playing();
  ASSERT_EQ(voices.size(), 2u);
  for (const auto& v : voices) EXPECT_NEAR(v.time, 0.2, 1e-6) << v.clip;
  // The sound has 0.3 s left and ends within this step, while the looping music goes on.
  StepSeconds(0.5);
  EXPECT_TRUE(SoundManager::GetSoundAudio(sound)->Pooled());
  EXPECT_FALSE(SoundManager::GetMusicAudio(music)->Pooled());
}

// Pausing marks only entries that have started, so a prepared one stays unpaused.
TEST_F(SoundManagerTest, PauseSkipsEntriesThatHaveNotPlayed) {
  const std::int32_t id = SoundManager::PrepareSound(Tone("later", 1));
  SoundManager::PauseAll();
  EXPECT_FALSE(SoundManager::GetSoundAudio(id)->Paused());
}

TEST_F(SoundManagerTest, FadesRunInRealTime) {
  // With game time stopped, a fade driven by scaled time would stay at 0. The expected values are
  // linear: after 1, 30 and 60 of the 60 frames the volume is 0.01, 0.3 and 0.6.
  engine::Time::SetTimeScale(0.0f);
  const std::int32_t id = SoundManager::PlayLocalMusic("TitleScreen1", true);  // 1 s fade in
  StepFrames(1);
  EXPECT_NEAR(SoundManager::GetMusicAudio(id)->Volume(), 0.6f / 60.0f, 1e-4f);
  StepFrames(29);
  EXPECT_NEAR(SoundManager::GetMusicAudio(id)->Volume(), 0.3f, 1e-4f);
  StepFrames(30);
  EXPECT_FLOAT_EQ(SoundManager::GetMusicAudio(id)->Volume(), 0.6f);
  // The time scale is static, so it is set back to normal.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(SoundManagerTest, StopAllFadesMusicOutThenStops) {
  const std::int32_t id = SoundManager::PlayMusic(Tone("m", 10), 1.0f, true, false, 0, 0);
  StepFrames(1);
  // The time given here is used although the music was started with zero fades: 0.5 s is 30
  // frames, so the volume is at half after 15. The current music is cleared at once, while the
  // voice is still fading.
  SoundManager::StopAll(0.5f);
  EXPECT_EQ(SoundManager::CurrentMusicID(), -1);
  StepFrames(15);
  EXPECT_NEAR(SoundManager::GetMusicAudio(id)->Volume(), 0.5f, 1e-4f);
  EXPECT_EQ(rec().Playing("m").size(), 1u);
  StepFrames(15);
  EXPECT_TRUE(rec().Playing("m").empty());
  // The stop comes at the end of the fade, and pooling one update later.
  StepFrames(1);
  EXPECT_TRUE(SoundManager::GetMusicAudio(id)->Pooled());
}

TEST_F(SoundManagerTest, StopSoundStopsOnlyThatEntry) {
  const std::int32_t a = SoundManager::PlaySound(Tone("a", 5));
  const std::int32_t b = SoundManager::PlaySound(Tone("b", 5));
  StepFrames(1);
  SoundManager::StopSound(a);
  // Two frames, because stopping and pooling can fall in successive updates.
  StepFrames(2);
  EXPECT_TRUE(SoundManager::GetSoundAudio(a)->Pooled());
  EXPECT_FALSE(SoundManager::GetSoundAudio(b)->Pooled());
}

TEST_F(SoundManagerTest, MuteMusicSilencesMusicButNotSounds) {
  const std::int32_t music = SoundManager::PlayLocalMusic("TitleScreen1", false);
  const std::int32_t sound = SoundManager::PlaySound(Tone("blip", 5));
  StepFrames(1);
  // Like the volumes, the flag reaches the mixer on the next frame.
  SoundManager::SetMuteMusic(true);
  StepFrames(1);
  EXPECT_EQ(GainOf(music), 0.0f);
  EXPECT_GT(GainOf(sound), 0.0f);
  EXPECT_TRUE(SoundManager::MuteMusic());
  // Music started later inherits the flag.
  const std::int32_t next = SoundManager::PlayLocalMusic("TitleScreen2", false);
  StepFrames(1);
  EXPECT_EQ(GainOf(next), 0.0f);
}

TEST_F(SoundManagerTest, SettingsBeforeFirstUseAreKept) {
  // No music exists yet, so the value has to be stored and applied to the entry made later: 0.6 *
  // 0 = 0.
  SoundManager::SetGlobalMusicVolume(0.0f);
  const std::int32_t id = SoundManager::PlayLocalMusic("TitleScreen1", false);
  StepFrames(1);
  EXPECT_EQ(GainOf(id), 0.0f);
}

TEST_F(SoundManagerTest, DuplicateSoundsCanBeIgnored) {
  auto clip = Tone("blip", 5);
  SoundManager::SetIgnoreDuplicateSounds(true);
  const std::int32_t a = SoundManager::PlaySound(clip);
  // The same clip is still active, so the call returns the existing ID and makes no new entry.
  EXPECT_EQ(SoundManager::PlaySound(clip), a);
  // Ignoring is on by default for music, so it has to be turned off before the same clip can get
  // two entries.
  SoundManager::SetIgnoreDuplicateMusic(false);
  auto music = Tone("m", 5);
  EXPECT_NE(SoundManager::PlayMusic(music), SoundManager::PlayMusic(music));
}

TEST_F(SoundManagerTest, PreparedEntriesWaitForPlay) {
  auto clip = Tone("blip", 5);
  const std::int32_t id = SoundManager::PrepareSound(clip, 0.5f);
  // An entry can be looked up by its clip as well as by its ID, even before it has played.
  EXPECT_EQ(SoundManager::GetSoundAudio(clip)->AudioID(), id);
  EXPECT_TRUE(rec().events().empty());
  SoundManager::GetSoundAudio(id)->Play();
  StepFrames(1);
  EXPECT_FLOAT_EQ(GainOf(id), 0.5f);
}

// A session plays a sound for every coin; the pool keeps the latest finished ones, not all.
TEST_F(SoundManagerTest, PoolKeepsOnlyTheLatestFinishedSounds) {
  // At 0.01 s the clip is shorter than a frame of 1/60 s, so the three frames per play are enough
  // to end it and pool it before the next one starts.
  auto clip = Tone("tick", 0.01);
  // Three times the limit, so the pool has to drop old entries many times over.
  const std::size_t plays = SoundManager::kMaxPooledPerType * 3;
  std::vector<std::int32_t> ids;
  for (std::size_t i = 0; i < plays; ++i) {
    ids.push_back(SoundManager::PlaySound(clip));
    StepFrames(3);  // ends and is pooled
  }
  const auto pooled = SoundManager::PooledIds();
  EXPECT_EQ(pooled.size(), SoundManager::kMaxPooledPerType);
  EXPECT_EQ(SoundManager::GetSoundAudio(ids.front()), nullptr) << "the oldest went";
  ASSERT_NE(SoundManager::GetSoundAudio(ids.back()), nullptr);
  EXPECT_TRUE(SoundManager::GetSoundAudio(ids.back())->Pooled());
  // An entry kept in the pool can still be put back into use; a dropped one is gone from every
  // lookup.
  EXPECT_TRUE(SoundManager::RestoreAudioFromPool(AudioType::Sound, ids.back()));
}

TEST_F(SoundManagerTest, RestoreFromPoolNeedsAPooledEntry) {
  // An ID that was never handed out gives false and is no error for the caller to handle.
  EXPECT_FALSE(SoundManager::RestoreAudioFromPool(AudioType::Sound, 99));
  const std::int32_t id = SoundManager::PlaySound(Tone("blip", 0.05));
  // 0.05 s is three frames; the other two leave room for the update that pools the entry.
  StepFrames(5);
  ASSERT_TRUE(SoundManager::GetSoundAudio(id)->Pooled());
  EXPECT_TRUE(SoundManager::RestoreAudioFromPool(AudioType::Sound, id));
  EXPECT_EQ(SoundManager::ActiveIds(AudioType::Sound), std::vector<std::int32_t>{id});
  EXPECT_FALSE(SoundManager::GetSoundAudio(id)->Pooled());
}

// The lookup for one kind returns null for an ID of the other, while the general lookup finds
// both.
TEST_F(SoundManagerTest, LookupsRespectTheKind) {
  const std::int32_t music = SoundManager::PlayMusic(Tone("m", 5));
  EXPECT_EQ(SoundManager::GetSoundAudio(music), nullptr);
  EXPECT_EQ(SoundManager::GetAudio(music)->Type(), AudioType::Music);
  EXPECT_EQ(SoundManager::GetAudio(12345), nullptr);
}

TEST_F(SoundManagerTest, SceneLoadDropsPlayedEntriesButKeepsPersistentAndPrepared) {
  const std::int32_t played = SoundManager::PlaySound(Tone("played", 5));
  const std::int32_t finished = SoundManager::PlaySound(Tone("finished", 0.05));
  // The fourth argument makes this entry persistent, the one difference that lets it outlive the
  // load although it has played.
  const std::int32_t kept = SoundManager::PlaySound(Tone("kept", 5), 1.0f, false, true, 0, 0, nullptr);
  const std::int32_t music = SoundManager::PlayMusic(Tone("m", 5));
  StepFrames(5);
  ASSERT_TRUE(SoundManager::GetSoundAudio(finished)->Pooled());
  // Prepared after the frames have run and never played, so the clean-up must leave it for its
  // later Play call.
  const std::int32_t prepared = SoundManager::PrepareUISound(Tone("prepared", 5));
  engine::LoadScene("Other");
  // The load is carried out during this frame, and the clean-up with it.
  StepFrames(1);
  EXPECT_EQ(SoundManager::GetAudio(played), nullptr);
  EXPECT_EQ(SoundManager::GetAudio(finished), nullptr);
  EXPECT_EQ(SoundManager::GetAudio(music), nullptr);
  // The dropped music must also stop being the current one, or its ID would refer to an entry that
  // no longer exists.
  EXPECT_EQ(SoundManager::CurrentMusicID(), -1);
  ASSERT_NE(SoundManager::GetAudio(kept), nullptr);
  EXPECT_NE(SoundManager::GetAudio(prepared), nullptr);
  EXPECT_EQ(rec().Playing("played").size(), 0u);
  EXPECT_EQ(rec().Playing("kept").size(), 1u);
  EXPECT_NE(SoundManager::Instance(), nullptr) << "the service survives the load";
}

// The scene starts its music while it is being loaded. The clean-up for that load must drop what
// played before, but not this new entry.
TEST_F(SoundManagerTest, MusicStartedAsASceneLoadsSurvivesIt) {
  engine().scenes().Register("Stage",
                             [](engine::Scene&) { SoundManager::PlayLocalMusic("TitleScreen1", false); });
  engine::LoadScene("Stage");
  StepFrames(2);
  EXPECT_GE(SoundManager::CurrentMusicID(), 0);
  EXPECT_EQ(rec().Playing("TitleScreen1").size(), 1u);
}

// Plays a sound as it goes, like a stage object that says goodbye.
class PlaysOnDestroy : public engine::Behaviour {
 public:
  void OnDestroy() override { results.push_back(SoundManager::PlayLocalSound("Coin")); }
  // Static, so the IDs can still be read after the components and the engine are gone. It is
  // shared by all instances and must be cleared before use.
  static inline std::vector<std::int32_t> results;
};

TEST_F(SoundManagerTest, SoundsRequestedDuringShutdownAreDropped) {
  // One object is made before the service and one after it, all kept across scene loads. Whether
  // teardown follows creation order or reverses it, one request comes while the service exists and
  // the other when it is gone, so exactly one result is -1.
  auto& before = engine::CreateObject("Before");
  before.AddComponent<PlaysOnDestroy>();
  engine::KeepAcrossSceneLoads(before);
  SoundManager::Instance();
  auto& after = engine::CreateObject("After");
  after.AddComponent<PlaysOnDestroy>();
  engine::KeepAcrossSceneLoads(after);
  PlaysOnDestroy::results.clear();
  // Whichever goes after the service finds no scene to recreate it in.
  engine_.reset();
  const auto& r = PlaysOnDestroy::results;
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(std::count(r.begin(), r.end(), -1), 1) << "the request after the service went is dropped";
  EXPECT_EQ(SoundManager::Instance(), nullptr) << "no service is recreated during shutdown";
}

TEST_F(SoundManagerTest, ANewLaunchStartsOver) {
  SoundManager::PlayLocalSound("Coin");
  SoundManager::SetGlobalSoundsVolume(0.0f);
  Restart();
  // A restart brings a new engine that knows no scenes, so the scene has to be registered and
  // loaded again.
  engine().scenes().Register("Main", [](engine::Scene&) {});
  engine().scenes().LoadNow("Main");
  EXPECT_EQ(SoundManager::GlobalSoundsVolume(), 1.0f);
  // ID numbering starts again at 0, which shows that no entry or counter was carried over from the
  // previous launch.
  EXPECT_EQ(SoundManager::PlayLocalSound("Coin"), 0);
}

}  // namespace
