// The web build's float text (its <charconv> stand-in) must be the desktop's, character for
// character: saves and data written in a browser are read on a desktop and the other way round.
// Here the stand-in is compiled under other names and compared with the desktop's library.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

// These macros rename what the header defines, so its functions land in std as web_to_chars and
// web_from_chars beside the library's own. The library's <charconv> must be included above them,
// or its declarations would be renamed too, and both names must be undefined before Desktop() uses
// std::to_chars.
#define to_chars web_to_chars
#define from_chars web_from_chars
#include "engine/platform/web/compat/charconv"
#undef to_chars
#undef from_chars

namespace {

template <class F>
std::string Desktop(F v) {
  // The overload without a precision writes the shortest text that reads back to the same value.
  // For a double that is at most 24 characters, as in -2.2250738585072014e-308. No terminator is
  // written, so r.ptr marks the end.
  char b[64];
  const auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
}

template <class F>
std::string Web(F v) {
  char b[64];
  const auto r = std::web_to_chars(b, b + sizeof b, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(b, r.ptr);
}

// Reinterprets raw bits as a floating-point value, using the low 32 bits for a float: 0x3F800000
// becomes 1.0f. Copying the bytes avoids the undefined behaviour of a pointer cast.
template <class F>
F Bits(std::uint64_t u) {
  F f;
  if constexpr (sizeof(F) == 4) {
    const auto u32 = static_cast<std::uint32_t>(u);
    std::memcpy(&f, &u32, 4);
  } else {
    std::memcpy(&f, &u, 8);
  }
  return f;
}

TEST(WebCharconv, FloatTextIsTheDesktopsForEdgeCasesAndAnyBitPattern) {
  const float cases[] = {0.0f, -0.0f, 0.1f, 1.0f, 100.0f, 1e20f, 1e-4f, 123456789012.0f, 16777216.0f,
                         1234567.0f, 1e7f, 1e9f, 0.001f, 1.5e-10f, std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (float f : cases) EXPECT_EQ(Web(f), Desktop(f)) << Desktop(f);
  // A fixed seed repeats the same bit patterns on every run.
  std::mt19937 rng(7);
  int mismatches = 0;
  for (int i = 0; i < 100000; ++i) {
    const float f = Bits<float>(rng());
    if (std::isnan(f)) continue;
    // The && counts only real mismatches, and all of them, while just the first five are printed.
    if (Web(f) != Desktop(f) && ++mismatches <= 5) ADD_FAILURE() << Desktop(f) << " written as " << Web(f);
  }
  // Random bit patterns spread over all exponents and rarely hit everyday magnitudes, so these are
  // drawn separately.
  std::uniform_real_distribution<float> game(-2000.0f, 2000.0f);  // positions, speeds, volumes
  for (int i = 0; i < 50000; ++i) {
    const float f = game(rng);
    if (Web(f) != Desktop(f) && ++mismatches <= 5) ADD_FAILURE() << Desktop(f) << " written as " << Web(f);
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(WebCharconv, DoubleTextIsTheDesktops) {
  for (double d : {0.1, 1.0 / 3, 1e100, 123.456, 1e21, 1e22, 5e-324, -2.5}) EXPECT_EQ(Web(d), Desktop(d));
  std::mt19937_64 rng(11);
  int mismatches = 0;
  for (int i = 0; i < 30000; ++i) {
    const double d = Bits<double>(rng());
    if (std::isnan(d)) continue;
    if (Web(d) != Desktop(d) && ++mismatches <= 5) ADD_FAILURE() << Desktop(d) << " written as " << Web(d);
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(WebCharconv, ReadingAcceptsAndRefusesWhatTheDesktopDoes) {
  const char* texts[] = {"0.1", "-3.5e+02", "1e-45", "12abc", " 1", "+1", "0x10", "abc", "", "-", "1e", "1.5e+3x",
                         "inf", "-nan", "1e400", ".5", "5."};
  for (const char* text : texts) {
    float desktop = 7, web = 7;
    const auto d = std::from_chars(text, text + std::strlen(text), desktop);
    const auto w = std::web_from_chars(text, text + std::strlen(text), web);
    EXPECT_EQ(static_cast<int>(w.ec), static_cast<int>(d.ec)) << '"' << text << '"';
    EXPECT_EQ(w.ptr - text, d.ptr - text) << '"' << text << '"';
    // A NaN never equals itself, so for "-nan" only the error code and the end position are
    // compared.
    if (!std::isnan(desktop)) {
      EXPECT_EQ(web, desktop) << '"' << text << '"';
    }
  }
}

TEST(WebCharconv, ATooSmallBufferIsRefused) {
  char b[3];
  // "0.125" needs five characters and the buffer has three.
  const auto r = std::web_to_chars(b, b + sizeof b, 0.125f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
}

}  // namespace
