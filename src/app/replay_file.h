#pragma once
// A recorded run: what a launch needs to play the same run again (seed, screen, options, the
// preference store as it was at launch) and every frame's input (its time step, touches, key
// presses and releases, whether the application was paused).
//
// File layout (little-endian):
//   "SKYRPLAY"  u32 version  u32 n  n bytes of JSON options  u32 frames  frames...
//   "END!"  u64 digest of the recorded run (0: none)  u64 FNV-1a of every byte before it
// A frame: u8 flags (1 paused, 2 screen size follows, 4 own time step follows)
//   [f64 step] [i32 width, i32 height]  u8 touches {i32 finger, u8 phase, f32 x, f32 y}
//   u8 keys down {i32 code}  u8 keys up {i32 code}
// Reading checks everything before it is used: a truncated, corrupted or newer file is refused
// with a message that says which.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ads_options.h"
#include "engine/input/touch.h"

namespace skywheel {

struct ReplayTouch {
  std::int32_t fingerId = 0;
  engine::TouchPhase phase = engine::TouchPhase::Began;
  float x = 0, y = 0;
};

struct ReplayFrame {
  bool paused = false;
  std::optional<double> step;  // none: the header's fixed step
  int width = 0, height = 0;   // 0: unchanged since the previous frame
  std::vector<ReplayTouch> touches;
  std::vector<std::int32_t> keysDown, keysUp;
};

struct ReplayHeader {
  std::uint32_t seed = 0;
  int width = 540, height = 960;
  float dpi = 160;
  double frameStep = 1.0 / 60.0;
  int autoplayStages = 0;  // what made the file (information only)
  AdsOptions ads;
  std::string prefs;  // the preference store at launch, in its file form; empty: none
};

struct ReplayFile {
  static constexpr std::uint32_t kVersion = 1;
  static constexpr std::size_t kMaxBytes = 64u << 20;
  // Nine hours at 60 frames a second; bounds what a file can make a reader allocate.
  static constexpr std::size_t kMaxFrames = 2'000'000;
  static constexpr std::size_t kMaxTouches = 32;
  static constexpr std::size_t kMaxKeys = 64;

  ReplayHeader header;
  std::vector<ReplayFrame> frames;
  std::uint64_t digest = 0;  // of the recorded run

  std::string Encode() const;
  // Nothing and `error` for anything but a whole, intact file of a version this build reads.
  static std::optional<ReplayFile> Decode(const std::string& bytes, std::string& error);

  bool Save(const std::string& path, std::string& error) const;
  static std::optional<ReplayFile> Load(const std::string& path, std::string& error);
};

// The fuzzing entry: decodes any bytes as a replay file (and encodes what decodes). A fuzz target
// is one line: `extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) { return
// skywheel::FuzzReplayFile(d, n); }`.
int FuzzReplayFile(const std::uint8_t* data, std::size_t size);

// 64-bit FNV-1a, the file's checksum and the run digest's hash.
struct Fnv1a {
  std::uint64_t value = 0xcbf29ce484222325ull;
  void Add(const void* data, std::size_t size);
  template <class T>
  void AddValue(const T& v) {
    Add(&v, sizeof v);
  }
};

}  // namespace skywheel
