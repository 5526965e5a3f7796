/*
 * Checks the binary replay format by encoding a sample and decoding it again, either intact or
 * deliberately damaged. The helpers patch bytes at known offsets and then renew the trailing
 * checksum, so a test chooses whether the checksum or a later content check has to refuse the
 * file. Refusal asserts that decoding fails and returns the reason, which the tests compare with
 * the expected wording. The offsets used here mirror the encoder's layout, so a change of format
 * has to be carried over to them.
 */
#include "app/replay_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using engine::TouchPhase;
using skywheel::Fnv1a;
using skywheel::ReplayFile;
using skywheel::ReplayFrame;

// Builds a recording in which the fields differ from one another, so that swapped or dropped ones
// show up after a round trip.
ReplayFile Sample() {
  ReplayFile f;
  f.header.seed = 42;
  f.header.width = 1080;
  f.header.height = 1920;
  f.header.dpi = 401.5f;
  f.header.autoplayStages = 3;
  f.header.ads.simulated = true;
  f.header.ads.network.failShow = true;
  f.header.ads.network.loadDelaySeconds = 0.25;
  f.header.prefs = R"({"format":"skywheel-prefs","version":1,"entries":{}})";
  ReplayFrame a;
  a.touches = {{0, TouchPhase::Began, 540.0f, 576.0f}};
  ReplayFrame b;
  b.step = 0.0171234;
  b.width = 1080;
  b.height = 2400;
  b.paused = true;
  // Positions off the screen are deliberate: -3 and 9000 lie outside 1080 by 2400 and must still
  // decode. The fractions .25 and .5 are exact in binary, which lets the test compare them with
  // ==.
  b.touches = {{0, TouchPhase::Moved, 541.25f, 577.5f}, {1, TouchPhase::Canceled, -3.0f, 9000.0f}};
  b.keysDown = {'1'};
  // The second code needs more than 16 bits, so storing keys in a narrower type would lose it.
  b.keysUp = {'1', (1 << 30) | 41};
  // The last frame is left at its defaults, which covers a frame without touches, keys or a step.
  f.frames = {a, b, ReplayFrame{}};
  f.digest = 0x0123456789abcdefull;
  return f;
}

// Recomputes the checksum after a test changed bytes, so only the check under test can refuse it.
std::string Reseal(std::string bytes) {
  // The sum covers everything but the last 8 bytes and is then written over them, lowest byte
  // first. The input must hold at least 8 bytes, or the subtraction would wrap around.
  Fnv1a sum;
  sum.Add(bytes.data(), bytes.size() - 8);
  for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<char>(sum.value >> (8 * i));
  return bytes;
}

// Overwrites four existing bytes, lowest first: 1000, which is 0x3E8, becomes E8 03 00 00. It does
// not grow the string, so at + 3 must lie inside it.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}

// Where the first frame starts: magic, version, options length, options, frame count.
std::size_t FirstFrame(const std::string& bytes) {
  std::uint32_t n = 0;
  std::memcpy(&n, bytes.data() + 12, 4);
  // The options begin at byte 16, after 12 bytes of magic and version and 4 of length. With 100
  // bytes of options the frame count stands at 116 and the first frame at 120.
  return 16 + n + 4;
}

std::string Refusal(const std::string& bytes) {
  std::string error;
  auto file = ReplayFile::Decode(bytes, error);
  // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that yields
  // a value.
  EXPECT_FALSE(file.has_value());
  return error;
}

TEST(ReplayFile, RoundTripsEveryField) {
  const ReplayFile f = Sample();
  std::string error;
  auto back = ReplayFile::Decode(f.Encode(), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->header.seed, 42u);
  EXPECT_EQ(back->header.width, 1080);
  EXPECT_FLOAT_EQ(back->header.dpi, 401.5f);
  EXPECT_EQ(back->header.autoplayStages, 3);
  EXPECT_TRUE(back->header.ads.simulated);
  EXPECT_TRUE(back->header.ads.network.failShow);
  EXPECT_EQ(back->header.ads.network.loadDelaySeconds, 0.25);
  EXPECT_EQ(back->header.frameStep, 1.0 / 60.0);  // bit for bit: the replay's clock depends on it
  EXPECT_EQ(back->header.prefs, f.header.prefs);
  ASSERT_EQ(back->frames.size(), 3u);
  const ReplayFrame& b = back->frames[1];
  // A frame recorded without a step has to come back without one, not with a step of zero.
  EXPECT_FALSE(back->frames[0].step.has_value());
  ASSERT_TRUE(b.step.has_value());
  EXPECT_EQ(*b.step, 0.0171234);
  EXPECT_TRUE(b.paused);
  EXPECT_EQ(b.width, 1080);
  EXPECT_EQ(b.height, 2400);
  ASSERT_EQ(b.touches.size(), 2u);
  EXPECT_EQ(b.touches[1].fingerId, 1);
  EXPECT_EQ(b.touches[1].phase, TouchPhase::Canceled);
  EXPECT_EQ(b.touches[0].x, 541.25f);
  EXPECT_EQ(b.keysUp, (std::vector<std::int32_t>{'1', (1 << 30) | 41}));
  EXPECT_EQ(back->digest, f.digest);
  // Encoding the decoded file again also covers the fields that are not compared one by one above.
  EXPECT_EQ(back->Encode(), f.Encode());
}

TEST(ReplayFile, EveryTruncationIsRefusedAsTruncatedOrDamaged) {
  const std::string whole = Sample().Encode();
  // Tries every prefix from the empty one to all but the last byte; the full length is left out
  // because that file is valid.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    const std::string error = Refusal(whole.substr(0, n));
    EXPECT_TRUE(error.find("truncated") != std::string::npos ||
                error.find("not a Skywheel replay") != std::string::npos)
        << "cut at " << n << ": " << error;
  }
}

TEST(ReplayFile, AnyFlippedByteIsCaught) {
  const std::string whole = Sample().Encode();
  for (std::size_t i = 0; i < whole.size(); ++i) {
    std::string bytes = whole;
    // XOR with a nonzero mask changes the byte whatever its value, so each round really tests a
    // damaged file.
    bytes[i] = static_cast<char>(bytes[i] ^ 0x10);
    EXPECT_FALSE(Refusal(bytes).empty()) << "byte " << i;
  }
  std::string bytes = whole;
  // This byte lies between the touch count at 1 and the phase at 6, so the counts that steer
  // decoding stay intact and the checksum has to find the damage.
  bytes[FirstFrame(whole) + 3] ^= 1;
  EXPECT_NE(Refusal(bytes).find("corrupted"), std::string::npos);
}

TEST(ReplayFile, NewerVersionsAreNamedAsSuch) {
  std::string bytes = Sample().Encode();
  // The version follows the 8 bytes of magic.
  PutU32(bytes, 8, ReplayFile::kVersion + 1);
  // Even with a checksum of the old kind missing, a newer file is told apart from a broken one.
  const std::string error = Refusal(bytes.substr(0, 20));
  EXPECT_NE(error.find("newer Skywheel"), std::string::npos) << error;
  // This text assumes that kVersion is 1, so raising the version means changing it too.
  EXPECT_NE(error.find("format 2"), std::string::npos) << error;
}

// Files whose checksum is right but whose content no recording produces: each is refused by
// the check meant for it, never by luck.
TEST(ReplayFile, SealedButImpossibleContentIsRefused) {
  const std::string whole = Sample().Encode();
  const std::size_t frame0 = FirstFrame(whole);
  struct Case {
    const char* name;
    std::function<void(std::string&)> change;
    const char* message;
  };
  // Offsets count from the first frame: the frame count is the 4 bytes before it, then come flags
  // at 0, touch count at 1, the first touch's phase at 6 and its x at 7.
  const std::vector<Case> cases = {
      {"huge frame count", [&](std::string& b) { PutU32(b, frame0 - 4, 0xFFFFFFFFu); }, "more frames"},
      {"more frames than bytes", [&](std::string& b) { PutU32(b, frame0 - 4, 1000); }, "frame list"},
      {"unknown flags", [&](std::string& b) { b[frame0] = static_cast<char>(0x80); }, "unknown flags"},
      {"too many touches", [&](std::string& b) { b[frame0 + 1] = static_cast<char>(200); },
       "too many touches"},
      {"phase 9", [&](std::string& b) { b[frame0 + 6] = 9; }, "no screen reports"},
      {"NaN position",
       [&](std::string& b) {
         // NaN makes every ordered comparison false, so a test for "below the minimum or above the
         // maximum" alone would let it through.
         const float nan = std::numeric_limits<float>::quiet_NaN();
         std::memcpy(&b[frame0 + 7], &nan, 4);
       },
       "position out of range"},
      {"options length past the end", [&](std::string& b) { PutU32(b, 12, 0x7FFFFFFFu); }, "options"},
  };
  for (const auto& c : cases) {
    std::string bytes = whole;
    c.change(bytes);
    const std::string error = Refusal(Reseal(bytes));
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

TEST(ReplayFile, BadOptionsAreRefusedWithoutBeingTrusted) {
  // The rows range from text that is not JSON at all, through values of the wrong type, to
  // well-typed values outside the accepted range, such as a width of 5. The first row nests 100000
  // arrays to reach the depth limit.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string(100000, '[') + std::string(100000, ']'), "nested too deeply"},
      {R"({"width": 1e300})", "wrong type"},
      {R"({"width": 5})", "screen size"},
      {R"({"seed": -1})", "wrong type"},
      {R"({"frameStep": 0})", "frame step"},
      {R"({"ads": {"fillRate": 7}})", "ad options"},
      {R"({"prefs": 3})", "wrong type"},
      {"not json", "not a JSON object"},
  };
  for (const auto& [options, message] : cases) {
    std::string bytes = Sample().Encode();
    const std::size_t frame0 = FirstFrame(bytes);
    // Replaces the options block: magic and version are kept, then come the new length, the new
    // options and the old tail from the frame count on. For {"seed": -1}, 12 bytes long, the frame
    // count moves to byte 28. The tail still carries the old checksum, which Reseal overwrites.
    std::string rebuilt = bytes.substr(0, 12);
    rebuilt.append(4, '\0');
    PutU32(rebuilt, 12, static_cast<std::uint32_t>(options.size()));
    rebuilt += options + bytes.substr(frame0 - 4);
    const std::string error = Refusal(Reseal(rebuilt));
    EXPECT_NE(error.find(message), std::string::npos) << options.substr(0, 40) << ": " << error;
  }
}

TEST(ReplayFile, LoadNamesTheFile) {
  std::string error;
  EXPECT_FALSE(ReplayFile::Load("/nonexistent/run.rpl", error));
  EXPECT_NE(error.find("/nonexistent/run.rpl"), std::string::npos);
  EXPECT_FALSE(ReplayFile::Load("/", error));  // a folder is no file
}

}  // namespace
