// Sources on the silent backend: playing state, time, looping, pausing and the gain and direction
// the audio system hands the mixer.
#include "engine/audio/audio_source.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/silent_backend.h"
#include "support/test_world.h"

namespace {

using engine::AudioEventKind;
using engine::AudioSource;

// Builds a one-channel clip of constant samples; 0.5 s makes 4000 of them. The length and the name
// are what the tests rely on, not how it would sound.
engine::AudioClipPtr Tone(const char* name, double seconds) {
  const int rate = 8000;
  return std::make_shared<engine::AudioClip>(
      name, 1, rate, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate), 100));
}

class AudioSourceTest : public testing_support::TestWorld {
 protected:
  // Sets the clip after the component has been added, so a source made here stays quiet until the
  // test calls Play.
  AudioSource& MakeSource(engine::AudioClipPtr clip, const char* name = "Speaker") {
    auto& source = CreateObject(name).AddComponent<AudioSource>();
    source.clip = std::move(clip);
    return source;
  }
  static engine::SceneObject& CreateObject(const char* name) { return engine::CreateObject(name); }
  // Dereferences the recording backend without a check, so it may be used only while the test
  // world provides one.
  engine::SilentAudioBackend& rec() { return *recordedAudio(); }
};

TEST_F(AudioSourceTest, PlaysUntilTheClipEndsThenStops) {
  auto& source = MakeSource(Tone("beep", 0.5));
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  StepFrames(29);  // 29/60 s < 0.5 s
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 29.0 / 60.0, 1e-6);
  // The 30th frame reaches 0.5 s exactly, and the source stops in that frame and not in the one
  // after. The End event carries the same time because Play was called before any frame.
  StepFrames(1);
  EXPECT_FALSE(source.isPlaying());
  ASSERT_EQ(rec().EventsOf(AudioEventKind::End, "beep").size(), 1u);
  EXPECT_NEAR(rec().EventsOf(AudioEventKind::End, "beep")[0].time, 0.5, 1e-6);
}

TEST_F(AudioSourceTest, LoopingKeepsPlayingAndWrapsTime) {
  auto& source = MakeSource(Tone("loop", 0.5));
  source.loop = true;
  source.Play();
  StepFrames(45);  // 0.75 s
  EXPECT_TRUE(source.isPlaying());
  // 0.75 s into a 0.5 s clip is 0.25 s into the second round. Wrapping is not an end, so no End
  // event is recorded.
  EXPECT_NEAR(source.time(), 0.25, 1e-6);
  EXPECT_TRUE(rec().EventsOf(AudioEventKind::End).empty());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseContinues) {
  auto& source = MakeSource(Tone("beep", 1.0));
  source.Play();
  StepFrames(12);
  source.Pause();
  // A paused source counts as not playing; isPaused tells it apart from a stopped one.
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  StepFrames(120);
  // The 12 frames before the pause make 0.2 s and the 120 during it add nothing. The 6 after
  // UnPause bring it to 0.3.
  EXPECT_NEAR(source.time(), 0.2, 1e-6);
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  StepFrames(6);
  EXPECT_NEAR(source.time(), 0.3, 1e-6);
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
  auto& source = MakeSource(Tone("beep", 1.0));
  source.Play();
  StepFrames(30);
  source.Pause();
  // Play on a paused source starts over, unlike UnPause, and the backend records it as a second
  // Play.
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0);
  EXPECT_EQ(rec().EventsOf(AudioEventKind::Play).size(), 2u);
}

TEST_F(AudioSourceTest, PitchChangesHowLongTheClipLasts) {
  auto& source = MakeSource(Tone("beep", 1.0));
  source.pitch = 2.0f;
  source.Play();
  // At pitch 2 the clip runs twice as fast, so half a second of frames uses up its whole second.
  StepFrames(30);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, ApplicationPauseFreezesPlayback) {
  auto& source = MakeSource(Tone("beep", 1.0));
  source.Play();
  StepFrames(6);
  engine().SetApplicationPaused(true);
  // Frames go on stepping while the application is paused, but the playing position must not move:
  // 0.1 s before and 0.1 s after the pause add up to 0.2.
  StepFrames(120);
  EXPECT_TRUE(source.isPlaying()) << "the device is paused, not the source";
  EXPECT_NEAR(source.time(), 0.1, 1e-6);
  engine().SetApplicationPaused(false);
  StepFrames(6);
  EXPECT_NEAR(source.time(), 0.2, 1e-6);
}

TEST_F(AudioSourceTest, DisablingStopsAndDestroyingFreesTheVoice) {
  auto& source = MakeSource(Tone("beep", 1.0));
  source.Play();
  StepFrames(1);
  source.SetEnabled(false);
  EXPECT_FALSE(source.isPlaying());
  // Disabling is recorded as a Stop and not as an End, which is kept for clips that run out.
  EXPECT_EQ(rec().EventsOf(AudioEventKind::Stop).size(), 1u);
  // The source goes with its object, so it must not be touched after this; the checks ask the
  // backend and the audio system instead. Both have to let go, or voices would pile up as objects
  // come and go.
  engine::Destroy(&source.sceneObject());
  StepFrames(1);
  EXPECT_TRUE(rec().Voices().empty());
  EXPECT_EQ(audio().sourceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayWithoutClipWarnsAndStaysSilent) {
  auto& source = MakeSource(nullptr);
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "no clip"));
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
  auto& object = engine::CreateObject("Ambience");
  // The object is inactive while the source is set up, so the clip and the flag are in place by
  // the time it is first enabled.
  object.SetActive(false);
  auto& source = object.AddComponent<AudioSource>();
  source.clip = Tone("hum", 1.0);
  source.playOnAwake = true;
  EXPECT_FALSE(source.isPlaying());
  object.SetActive(true);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, GainFollowsVolumeMuteAndMasterVolume) {
  auto& source = MakeSource(Tone("beep", 5.0));
  source.volume = 0.5f;
  source.Play();
  // The mixer's parameters are brought up to date during a frame, so each change below is followed
  // by a step before it is read.
  StepFrames(1);
  EXPECT_FLOAT_EQ(rec().Playing("beep").at(0).params.gain, 0.5f);
  audio().masterVolume = 0.5f;
  StepFrames(1);
  // The volumes multiply: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(rec().Playing("beep").at(0).params.gain, 0.25f);
  source.mute = true;
  StepFrames(1);
  EXPECT_FLOAT_EQ(rec().Playing("beep").at(0).params.gain, 0.0f);
  EXPECT_TRUE(source.isPlaying()) << "a muted source keeps playing";
}

TEST_F(AudioSourceTest, StereoPanPlacesTheSoundLeftOrRight) {
  auto& source = MakeSource(Tone("beep", 5.0));
  source.panStereo = -1.0f;
  source.Play();
  StepFrames(1);
  // The mixer takes a direction, not a pan value: fully left becomes the unit vector along -x,
  // with no part in front or behind.
  const glm::vec3 d = rec().Playing("beep").at(0).params.direction;
  EXPECT_NEAR(d.x, -1.0f, 1e-5f);
  EXPECT_NEAR(d.z, 0.0f, 1e-5f);
}

// One row is a rolloff mode and a distance from the listener, with the gain expected for the
// minimum of 2 and maximum of 20 set in the test.
struct DistanceCase {
  const char* name;
  engine::AudioRolloffMode mode;
  float distance;
  float expectedGain;
};

class SpatialGain : public AudioSourceTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(SpatialGain, FallsOffWithDistance) {
  const DistanceCase& c = GetParam();
  auto& ear = engine::CreateObject("Ear");
  ear.AddComponent<engine::AudioListener>();
  // The listener stands away from the origin and the source is offset from it along z alone, so a
  // distance measured from the origin would give another gain.
  ear.transform().SetPosition({10, 0, 0});
  auto& source = MakeSource(Tone("beep", 5.0));
  // A blend of 1 makes the source fully spatial, so the whole gain comes from the distance.
  source.spatialBlend = 1.0f;
  source.rolloffMode = c.mode;
  source.minDistance = 2.0f;
  source.maxDistance = 20.0f;
  source.transform().SetPosition({10, 0, c.distance});
  source.Play();
  StepFrames(1);
  EXPECT_NEAR(rec().Playing("beep").at(0).params.gain, c.expectedGain, 1e-5f);
}

// Logarithmic gain is minimum over distance: 2/8 = 0.25. It is 1 inside the minimum and stops
// falling at the maximum, so 80 counts as 20 and gives 0.1. Linear gain is (20 - 11) / (20 - 2) =
// 0.5 and reaches 0 at the maximum.
INSTANTIATE_TEST_SUITE_P(
    Rolloff, SpatialGain,
    ::testing::Values(DistanceCase{"log_inside_min", engine::AudioRolloffMode::Logarithmic, 1.0f, 1.0f},
                      DistanceCase{"log_8", engine::AudioRolloffMode::Logarithmic, 8.0f, 0.25f},
                      DistanceCase{"log_beyond_max", engine::AudioRolloffMode::Logarithmic, 80.0f, 0.1f},
                      DistanceCase{"linear_half", engine::AudioRolloffMode::Linear, 11.0f, 0.5f},
                      DistanceCase{"linear_beyond_max", engine::AudioRolloffMode::Linear, 30.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, SpatialSoundIsPlacedRelativeToTheListener) {
  auto& ear = engine::CreateObject("Ear");
  ear.AddComponent<engine::AudioListener>();
  ear.transform().SetEulerAngles({0, 90, 0});  // facing +x: +z is now on its left
  auto& source = MakeSource(Tone("beep", 5.0));
  source.spatialBlend = 1.0f;
  source.transform().SetPosition({0, 0, 1});
  source.Play();
  StepFrames(1);
  const glm::vec3 d = rec().Playing("beep").at(0).params.direction;
  EXPECT_NEAR(d.x, -1.0f, 1e-4f);
  EXPECT_NEAR(d.z, 0.0f, 1e-4f);
  // Straight ahead of the listener is -z for the mixer.
  source.transform().SetPosition({5, 0, 0});
  // The source is now 5 units away on the axis the listener faces; the direction has length 1
  // whatever the distance.
  StepFrames(1);
  EXPECT_NEAR(rec().Playing("beep").at(0).params.direction.z, -1.0f, 1e-4f);
}

}  // namespace

namespace {

// A whole session plays thousands of sounds; the recording keeps the latest, not all of them.
TEST(SilentBackendRecording, KeepsTheLatestEventsWithinItsBound) {
  // Drives the backend directly, without a world, so the test moves its clock itself.
  engine::SilentAudioBackend backend;
  const engine::VoiceId voice = backend.CreateVoice();
  backend.SetClip(voice, Tone("tick", 0.1));
  // Three times the bound makes sure that old events have to be dropped.
  const std::size_t plays = engine::SilentAudioBackend::kMaxEvents * 3;
  for (std::size_t i = 0; i < plays; ++i) {
    backend.Play(voice);
    // 1 ms between plays is far less than the 0.1 s clip, so each Play restarts it before it can
    // end and the newest event stays a Play.
    backend.Advance(0.001);
  }
  EXPECT_LE(backend.events().size(), engine::SilentAudioBackend::kMaxEvents);
  // The lower bound lets the backend drop old events in batches, but not more than half of what it
  // may keep.
  EXPECT_GE(backend.events().size(), engine::SilentAudioBackend::kMaxEvents / 2);
  EXPECT_EQ(backend.events().back().kind, AudioEventKind::Play);
  // The clock advances after each Play, so the last one happens at plays - 1 steps.
  EXPECT_NEAR(backend.events().back().time, static_cast<double>(plays - 1) * 0.001, 1e-6)
      << "the newest event is kept";
}

}  // namespace
