// The one test that listens: OpenAL mixes into memory through its loopback device, and the played
// clip must be in the samples at the gain we asked for.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/openal_backend.h"
#include "engine/content/resources.h"
#include "support/test_world.h"

namespace {

class LoopbackTest : public testing_support::TestWorld {
 protected:
  engine::AudioOutput audioOutput() const override { return engine::AudioOutput::Loopback; }
};

double Rms(const std::vector<float>& v, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(v[i]) * v[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

TEST_F(LoopbackTest, HearsThePlayedClipAtItsGain) {
  engine::OpenALBackend* al = audio().openal();
  ASSERT_NE(al, nullptr) << "the loopback device must open without sound hardware";
  ASSERT_TRUE(al->loopback());

  const int rate = al->sampleRate();
  std::vector<std::int16_t> sine(static_cast<std::size_t>(rate) * 2);
  for (std::size_t i = 0; i < sine.size(); ++i) {
    sine[i] = static_cast<std::int16_t>(
        16000 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / rate));
  }
  auto clip = std::make_shared<engine::AudioClip>("sine", 1, rate, std::move(sine));
  auto& source = engine::CreateObject("Speaker").AddComponent<engine::AudioSource>();
  source.clip = clip;
  source.loop = true;

  al->SetCapture(true);
  StepFrames(6);  // nothing playing yet
  const std::size_t silentEnd = al->captured().size();
  ASSERT_GT(silentEnd, 0u);
  EXPECT_LT(Rms(al->captured(), 0, silentEnd), 1e-6);

  source.Play();
  StepFrames(30);
  const std::size_t fullEnd = al->captured().size();
  source.volume = 0.5f;
  StepFrames(30);
  const std::size_t halfEnd = al->captured().size();
  // Skip the first frame after each change: the mixer ramps gain changes over a few samples.
  const std::size_t skip = static_cast<std::size_t>(rate / 60) * 2 * 2;
  const double full = Rms(al->captured(), silentEnd + skip, fullEnd);
  const double half = Rms(al->captured(), fullEnd + skip, halfEnd);
  EXPECT_GT(full, 0.05) << "the clip is audible in the mix";
  EXPECT_NEAR(half / full, 0.5, 0.02);

  source.Stop();
  StepFrames(6);
  EXPECT_LT(Rms(al->captured(), halfEnd + skip, al->captured().size()), 1e-4);
}

// The device's buffer is the one copy of a short sound's samples once it has been played.
TEST_F(LoopbackTest, AShortSoundPlaysFromTheDevicesCopyOfItsSamples) {
  engine::OpenALBackend* al = audio().openal();
  ASSERT_NE(al, nullptr);
  engine::ClearAudioClipCache();
  auto clip = engine::LoadAudioClip("Sounds/Effects/Coin");
  ASSERT_TRUE(clip && !clip->streamed());
  auto& source = engine::CreateObject("Speaker").AddComponent<engine::AudioSource>();
  source.clip = clip;
  al->SetCapture(true);
  source.Play();
  StepFrames(6);
  EXPECT_GT(Rms(al->captured(), 0, al->captured().size()), 0.01) << "heard";
  EXPECT_FALSE(clip->holdsSamples()) << "the clip let its decoded samples go";
}

TEST_F(LoopbackTest, ClipEndIsReportedByTheDevice) {
  engine::OpenALBackend* al = audio().openal();
  ASSERT_NE(al, nullptr);
  auto clip = std::make_shared<engine::AudioClip>(
      "short", 1, al->sampleRate(),
      std::vector<std::int16_t>(static_cast<std::size_t>(al->sampleRate() / 4), 1000));
  auto& source = engine::CreateObject("Speaker").AddComponent<engine::AudioSource>();
  source.clip = clip;
  source.Play();
  StepFrames(10);
  EXPECT_TRUE(source.isPlaying());
  StepFrames(10);  // 20 frames = 0.33 s > 0.25 s
  EXPECT_FALSE(source.isPlaying());
}

// A streamed clip is decoded a chunk at a time into queued buffers; what the device mixes must be
// the very samples of the clip decoded whole, across the loop point too, and its time must follow.
TEST_F(LoopbackTest, StreamedClipPlaysAndLoopsTheDecodedSamples) {
  engine::OpenALBackend* al = audio().openal();
  ASSERT_NE(al, nullptr);
  struct Case {
    const char* path;
    double seconds;  // how much to mix
  };
  for (const Case c : {Case{"Sounds/Effects/WinSound", 0.0}, Case{"Sounds/Music/TitleScreen1", 3.0}}) {
    SCOPED_TRACE(c.path);
    const auto bytes = engine::Resources::ReadBytes(c.path, {".ogg"});
    ASSERT_TRUE(bytes);
    auto decoded = engine::DecodeAudioClip("d", *bytes, engine::AudioClipMode::Decoded);
    auto streamed = engine::DecodeAudioClip("s", *bytes, engine::AudioClipMode::Streamed);
    ASSERT_TRUE(decoded && streamed);
    ASSERT_FALSE(decoded->streamed());
    ASSERT_TRUE(streamed->streamed());
    EXPECT_TRUE(streamed->data().empty()) << "a streamed clip keeps no decoded samples";
    EXPECT_EQ(streamed->samples(), decoded->samples());
    EXPECT_EQ(streamed->DecodeAll(), decoded->data());
    EXPECT_EQ(streamed->channels(), decoded->channels());
    ASSERT_EQ(decoded->frequency(), al->sampleRate()) << "no resampling, so the mixes can match exactly";

    // The short clip is mixed two and a half times round, the long one in part.
    const double seconds = c.seconds > 0 ? c.seconds : decoded->length() * 2.5;
    const int frames = static_cast<int>(seconds * al->sampleRate());
    std::vector<float> mixes[2];
    double times[2] = {};
    engine::VoiceState states[2] = {};
    int i = 0;
    for (const auto& clip : {decoded, streamed}) {
      const engine::VoiceId voice = al->CreateVoice();
      engine::VoiceParams params;
      params.loop = true;
      al->SetClip(voice, clip);
      al->SetParams(voice, params);
      al->Play(voice);
      mixes[i] = al->Render(frames / 3);
      al->Pause(voice);
      const auto held = al->Render(4096);  // a paused voice is silent and keeps its place
      EXPECT_EQ(al->State(voice), engine::VoiceState::Paused);
      EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](float v) { return v == 0.0f; }));
      al->Resume(voice);
      const auto rest = al->Render(frames - frames / 3);
      mixes[i].insert(mixes[i].end(), rest.begin(), rest.end());
      times[i] = al->Time(voice);
      states[i] = al->State(voice);
      al->DestroyVoice(voice);
      ++i;
    }
    ASSERT_EQ(mixes[0].size(), mixes[1].size());
    std::size_t differ = 0;
    for (std::size_t k = 0; k < mixes[0].size(); ++k) differ += std::abs(mixes[0][k] - mixes[1][k]) > 1e-6f;
    EXPECT_EQ(differ, 0u) << "of " << mixes[0].size() << " mixed samples";
    EXPECT_GT(Rms(mixes[1], 0, mixes[1].size()), 0.01);
    EXPECT_EQ(states[1], engine::VoiceState::Playing);
    const double expected = std::fmod(static_cast<double>(frames) / al->sampleRate(), decoded->length());
    EXPECT_NEAR(times[0], expected, 0.01);
    EXPECT_NEAR(times[1], expected, 0.01);
  }
}

// Played once, a streamed clip ends at its end like a decoded one.
TEST_F(LoopbackTest, StreamedClipEnds) {
  engine::OpenALBackend* al = audio().openal();
  ASSERT_NE(al, nullptr);
  const auto bytes = engine::Resources::ReadBytes("Sounds/Effects/Coin", {".ogg"});
  ASSERT_TRUE(bytes);
  auto clip = engine::DecodeAudioClip("s", *bytes, engine::AudioClipMode::Streamed);
  ASSERT_TRUE(clip && clip->streamed());
  const engine::VoiceId voice = al->CreateVoice();
  al->SetClip(voice, clip);
  al->Play(voice);
  const int frames = static_cast<int>(clip->length() * al->sampleRate());
  al->Render(frames / 2);
  al->Advance(0);
  EXPECT_EQ(al->State(voice), engine::VoiceState::Playing);
  al->Render(frames);
  al->Advance(0);
  EXPECT_EQ(al->State(voice), engine::VoiceState::Stopped);
  al->Play(voice);  // and plays again from the start
  EXPECT_EQ(al->State(voice), engine::VoiceState::Playing);
  EXPECT_NEAR(al->Time(voice), 0.0, 1e-6);
  al->DestroyVoice(voice);
}

}  // namespace
