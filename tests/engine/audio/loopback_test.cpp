// The one test that listens: OpenAL mixes into memory through its loopback device, and the played
// clip must be in the samples at the gain we asked for.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/openal_backend.h"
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

}  // namespace
