// The shipped key table and its sounds: every key the game plays is there, the music loops are
// long and join without a click, and the music sits under the effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "brim/core/sound/sound_local_assets.h"
#include "engine/core/log.h"

namespace {

using Brim::Core::Sound::AudioFile;
using Brim::Core::Sound::SoundLocalAssets;

// The match is exact, including case, and the first entry wins. The result points into the
// caller's vector, so it must not outlive or survive a change to it; null means the key is absent.
const AudioFile* FindKey(const std::vector<AudioFile>& files, const std::string& key) {
  for (const auto& f : files) {
    if (f.audioName == key) return &f;
  }
  return nullptr;
}

// Root mean square over the samples of all channels together, scaled so that full scale is 1: a
// clip held at 16384 gives 0.5. Treating an empty clip as one sample avoids 0 / 0 and yields 0.
double Rms(const engine::AudioClip& clip) {
  double sum = 0;
  const auto samples = clip.DecodeAll();
  for (std::int16_t s : samples) sum += (s / 32768.0) * (s / 32768.0);
  return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, samples.size())));
}

class SoundAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    auto loaded = SoundLocalAssets::Load("Sounds/SoundLocalAssets");
    // A fatal failure here makes the framework skip the test body, so no test runs on an empty
    // table.
    ASSERT_TRUE(loaded.has_value());
    assets = std::move(*loaded);
  }
  SoundLocalAssets assets;
};

TEST_F(SoundAssets, EveryEffectKeyHasAShortClip) {
  for (const char* key :
       {"Coin", "TakeRevive", "Brake", "hit_road", "hit_obstacle", "hit_railing", "WinSound"}) {
    const AudioFile* f = FindKey(assets.SoundLocalFiles(), key);
    ASSERT_NE(f, nullptr) << key;
    // Both pointers are asserted, not just expected, because the lines below dereference them.
    ASSERT_NE(f->audioClip, nullptr) << key;
    EXPECT_FALSE(f->isLooping) << key;
    EXPECT_GT(f->audioClip->length(), 0.1) << key;
    EXPECT_LT(f->audioClip->length(), 4.0) << key;
    EXPECT_GT(Rms(*f->audioClip), 0.01) << key << " is audible";
  }
}

TEST_F(SoundAssets, MusicLoopsAreLongAndSeamless) {
  for (const char* key : {"TitleScreen1", "TitleScreen2"}) {
    const AudioFile* f = FindKey(assets.MusicLocalFiles(), key);
    ASSERT_NE(f, nullptr) << key;
    ASSERT_NE(f->audioClip, nullptr) << key;
    const engine::AudioClip& clip = *f->audioClip;
    EXPECT_TRUE(f->isLooping) << key;
    EXPECT_GE(clip.length(), 30.0) << key;
    // The jump from the last sample back to the first is no bigger than the steps inside.
    EXPECT_TRUE(clip.streamed()) << key << " is long enough to stream";
    const auto d = clip.DecodeAll();
    // The index arithmetic below relies on whole interleaved frames, so a wrong size must end the
    // test here.
    ASSERT_EQ(d.size(), static_cast<std::size_t>(clip.samples() * clip.channels())) << key;
    const int ch = clip.channels();
    for (int c = 0; c < ch; ++c) {
      // Samples are interleaved, so neighbours of one channel lie ch apart. In stereo, channel 1
      // compares d[3] with d[1] and so on, and its seam is d[1] against d[size - 1]. The
      // differences are computed as int, so two 16-bit extremes cannot overflow.
      int biggest = 0;
      for (std::size_t i = static_cast<std::size_t>(c + ch); i < d.size();
           i += static_cast<std::size_t>(ch)) {
        biggest = std::max(biggest, std::abs(d[i] - d[i - static_cast<std::size_t>(ch)]));
      }
      const int seam =
          std::abs(d[static_cast<std::size_t>(c)] - d[d.size() - static_cast<std::size_t>(ch - c)]);
      EXPECT_LE(seam, biggest) << key << " channel " << c;
    }
  }
}

TEST_F(SoundAssets, MusicSitsUnderTheEffects) {
  double loudestMusic = 0;
  // Loudness here is RMS times the table's volume. A music RMS of 0.1 at volume 0.6 counts as
  // 0.06, so an effect at volume 0.9 needs an RMS above about 0.067.
  for (const auto& m : assets.MusicLocalFiles())
    loudestMusic = std::max(loudestMusic, Rms(*m.audioClip) * m.volume);
  for (const auto& s : assets.SoundLocalFiles()) {
    EXPECT_GT(Rms(*s.audioClip) * s.volume, loudestMusic) << s.audioName;
  }
}

TEST(SoundLocalAssetsJson, BadEntriesAreReportedAndSkipped) {
  const auto json = nlohmann::json::parse(R"({
    "musicLocalFiles": {"not": "a list"},
    "soundLocalFiles": [
      {"audioName": "Good", "audioClip": "Sounds/Effects/Coin", "volume": 3, "isLooping": true},
      {"audioClip": "Sounds/Effects/Coin"},
      7,
      {"audioName": "NoClip", "audioClip": "Sounds/Effects/Nothing", "volume": "loud"}
    ]})");
  engine::Log::ClearCapture();
  const SoundLocalAssets a = SoundLocalAssets::FromJson(json, "Test/Table");
  EXPECT_TRUE(a.MusicLocalFiles().empty());
  // A missing name or a non-object drops the entry, while a bad volume or an unknown clip does
  // not. The kept entries close up, so input entry 3 is result 1, but the error messages use the
  // input index.
  ASSERT_EQ(a.SoundLocalFiles().size(), 2u);
  EXPECT_EQ(a.SoundLocalFiles()[0].audioName, "Good");
  EXPECT_FLOAT_EQ(a.SoundLocalFiles()[0].volume, 1.0f) << "clamped to 0..1";
  EXPECT_TRUE(a.SoundLocalFiles()[0].isLooping);
  EXPECT_EQ(a.SoundLocalFiles()[1].audioClip, nullptr);
  // A volume that is not a number falls back to 1.
  EXPECT_FLOAT_EQ(a.SoundLocalFiles()[1].volume, 1.0f);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Test/Table: musicLocalFiles must be an array"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "soundLocalFiles[1].audioName"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "soundLocalFiles[2] must be an object"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "soundLocalFiles[3].volume"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Sounds/Effects/Nothing"));
}

}  // namespace
