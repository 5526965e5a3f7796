// Decoding clips from WAV and OGG Vorbis bytes, and loading them by resource path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds small WAV files in memory, decodes them and compares the samples, then loads the Coin
// sound by path. Put16 and Put32 append little-endian fields, Wav assembles them into a file, and
// two tables feed the result to DecodeAudioClip: WavCase for input that must convert to 16-bit
// samples, BadCase for input that must be refused with a reason. The load tests share one clip
// cache and one log capture, so a test that depends on a fresh state clears it first.
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A WAV file with the given fmt fields and raw data bytes; `extraChunk` goes before "fmt ".
Bytes Wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
          const Bytes& data, bool extraChunk = false) {
  // The four zero bytes after "RIFF" hold the place of the file size, which is known only once the
  // rest has been appended.
  Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  if (extraChunk) {  // an odd-sized chunk, padded to even, that readers must skip
    b.insert(b.end(), {'L', 'I', 'S', 'T'});
    // The size says 3 although four bytes follow: the pad byte isn't counted. A reader that steps
    // on by 3 instead of 4 would miss "fmt " by one byte.
    Put32(b, 3);
    b.insert(b.end(), {1, 2, 3, 0});
  }
  b.insert(b.end(), {'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, format);
  Put16(b, channels);
  Put32(b, rate);
  // Bytes per second, then bytes per frame: 16-bit stereo at 22050 gives 88200 and 4. The division
  // is whole, so the 12-bit mono case gets 1 byte per frame and the 4-bit one gets 0.
  Put32(b, rate * channels * bits / 8);
  Put16(b, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(b, bits);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  // The RIFF size leaves out the first 8 bytes, the tag and the size itself. With 2 data bytes the
  // file has 46 bytes and the field says 38.
  const auto riff = static_cast<std::uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);
  return b;
}

struct WavCase {
  const char* name;
  std::uint16_t format, channels, bits;
  Bytes data;
  // Always 16-bit and interleaved by channel, whatever the width of the source data.
  std::vector<std::int16_t> expected;
  bool extraChunk = false;
};

class WavDecode : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavDecode, ConvertsToSixteenBit) {
  const WavCase& c = GetParam();
  std::string error;
  auto clip =
      engine::DecodeAudioClip("t", Wav(c.format, c.channels, 22050, c.bits, c.data, c.extraChunk), &error);
  // Stops the test here on failure, because the lines below dereference the clip.
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels(), c.channels);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->data(), c.expected);
  // samples() counts per channel: the stereo case has 4 values in 2 channels, so 2.
  EXPECT_EQ(clip->samples(), static_cast<std::int64_t>(c.expected.size() / c.channels));
}

Bytes FloatBytes(std::initializer_list<float> values) {
  Bytes out;
  for (float v : values) {
    std::uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WavDecode,
    ::testing::Values(WavCase{"pcm8", 1, 1, 8, {0, 128, 255}, {-32768, 0, 32512}},
                      WavCase{"pcm16_stereo",
                              1,
                              2,
                              16,
                              {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F},
                              {1, -1, -32768, 32767}},
                      WavCase{"pcm24", 1, 1, 24, {0xAA, 0x34, 0x12, 0x00, 0x00, 0x80}, {0x1234, -32768}},
                      WavCase{"pcm32", 1, 1, 32, {0xFF, 0xFF, 0x00, 0x40}, {0x4000}},
                      WavCase{"float", 3, 1, 32, FloatBytes({0.5f, -1.0f, 2.0f}), {16384, -32767, 32767}},
                      // A trailing half sample is dropped; chunks before fmt are skipped.
                      WavCase{"odd_tail_and_extra_chunk", 1, 1, 16, {0x10, 0x00, 0x20}, {16}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  Bytes bytes;
  // A part of the expected message, so the rest of the wording may change without breaking the
  // case.
  const char* why;
};

class BadAudio : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadAudio, IsRefusedWithAReason) {
  std::string error;
  EXPECT_EQ(engine::DecodeAudioClip("bad", GetParam().bytes, &error), nullptr);
  EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
}

Bytes NoData() {
  Bytes b = Wav(1, 1, 22050, 16, {});
  // With no samples the header is the last 8 bytes. The RIFF size was written before the cut, so
  // it still says 36 while 28 bytes follow it.
  b.resize(b.size() - 8);  // drop the data chunk header
  return b;
}

// Input that starts with neither known tag is refused at once, while "broken_ogg" has the right
// first four bytes and must fail in the Vorbis decoding itself.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadAudio,
    ::testing::Values(BadCase{"empty", {}, "neither"}, BadCase{"text", {'h', 'e', 'l', 'l', 'o'}, "neither"},
                      BadCase{
                          "riff_not_wave", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "RIFF WAVE"},
                      BadCase{"no_data", NoData(), "no data"},
                      BadCase{"three_channels", Wav(1, 3, 22050, 16, {0, 0, 0, 0, 0, 0}), "mono and stereo"},
                      BadCase{"twelve_bit", Wav(1, 1, 22050, 12, {0, 0}), "unsupported sample format"},
                      BadCase{"adpcm", Wav(2, 1, 22050, 4, {0, 0}), "unsupported sample format"},
                      BadCase{"zero_rate", Wav(1, 1, 0, 16, {0, 0}), "sample rate"},
                      BadCase{"broken_ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 9, 9, 9}, "OGG Vorbis"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClipLoad, DecodesTheGameSoundsOnce) {
  engine::ClearAudioClipCache();
  auto coin = engine::LoadAudioClip("Sounds/Effects/Coin");
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->name(), "Coin");
  EXPECT_EQ(coin->channels(), 1);
  EXPECT_EQ(coin->frequency(), 44100);
  EXPECT_GT(coin->length(), 0.2);
  EXPECT_LT(coin->length(), 2.0);
  // Compares pointers, not samples: an equal but separately decoded clip would fail.
  EXPECT_EQ(engine::LoadAudioClip("Sounds/Effects/Coin"), coin) << "a second load shares the decoded clip";
}

TEST(AudioClipLoad, ShortSoundsWaitCompressedUntilTheirSamplesAreAskedFor) {
  // Without this the cache could hand back the clip of an earlier test, which may already hold its
  // samples.
  engine::ClearAudioClipCache();
  auto coin = engine::LoadAudioClip("Sounds/Effects/Coin");
  ASSERT_TRUE(coin);
  EXPECT_FALSE(coin->streamed());
  // Has to be asked before data() below, since data() decodes on demand.
  EXPECT_FALSE(coin->holdsSamples()) << "checked when loaded, not kept decoded";
  const auto bytes = engine::Resources::ReadBytes("Sounds/Effects/Coin", {".ogg"});
  ASSERT_TRUE(bytes);
  // The reference for the comparison: the same bytes, decoded at once instead of on demand.
  auto decoded = engine::DecodeAudioClip("d", *bytes, engine::AudioClipMode::Decoded);
  ASSERT_TRUE(decoded && decoded->holdsSamples());
  EXPECT_EQ(coin->samples(), decoded->samples());
  EXPECT_EQ(coin->data(), decoded->data());
  EXPECT_EQ(coin->data().size(), static_cast<std::size_t>(coin->samples() * coin->channels()));
  coin->ReleaseSamples();
  EXPECT_FALSE(coin->holdsSamples());
  EXPECT_EQ(coin->data(), decoded->data()) << "decoded again when asked again";
  decoded->ReleaseSamples();
  EXPECT_TRUE(decoded->holdsSamples()) << "a clip decoded when loaded has nothing to decode from";
}

TEST(AudioClipLoad, MissingClipIsReportedByPath) {
  // Drops earlier messages, so that Contains can only find one logged by the load below.
  engine::Log::ClearCapture();
  EXPECT_EQ(engine::LoadAudioClip("Sounds/Effects/NoSuchSound"), nullptr);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Sounds/Effects/NoSuchSound"));
  EXPECT_EQ(engine::LoadAudioClip("../outside"), nullptr);
}

}  // namespace
