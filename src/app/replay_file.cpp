/*
 * Turns a recorded run into one flat byte string and back, and moves that string to and from disk.
 * Encoding appends the parts in a fixed order through a Writer; decoding walks the same order with
 * bounds-checked Readers, so the two sides have to change together. Decoding settles the version,
 * end marker and checksum before it parses options or frames. A refusal is a false or empty result
 * plus text in the caller's error string, and several steps take a non-empty string to mean an
 * error was already found, so it must start out empty.
 */
#include "app/replay_file.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/prefs/atomic_file.h"

namespace skywheel {

namespace {

constexpr char kMagic[8] = {'S', 'K', 'Y', 'R', 'P', 'L', 'A', 'Y'};
constexpr char kEnd[4] = {'E', 'N', 'D', '!'};
// End marker, digest and checksum: 20 bytes. With magic and version in front, the shortest input
// that gets past the size test in Decode is 32 bytes.
constexpr std::size_t kTrailerBytes = 4 + 8 + 8;
constexpr std::size_t kMaxHeaderBytes = 4u << 20;
// The header is a flat object with one small object inside; anything deeper is not ours.
constexpr int kMaxJsonDepth = 8;
constexpr std::uint8_t kPaused = 1, kHasSize = 2, kHasStep = 4;
constexpr float kMaxCoordinate = 1e6f;

// Builds the byte string that Encode returns. Integers go out by shifting, lowest byte first, so
// the result does not depend on the machine's byte order: U32(258) appends 02 01 00 00.
class Writer {
 public:
  std::string bytes;
  void U8(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
  }
  void F64(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    U64(u);
  }
  void Raw(const char* p, std::size_t n) { bytes.append(p, n); }
};

// Reads within [pos, end); every read says whether the bytes were there.
class Reader {
 public:
  Reader(const std::string& s, std::size_t end) : s_(s), end_(end) {}
  bool U8(std::uint8_t& v) {
    if (pos_ + 1 > end_) return false;
    v = static_cast<std::uint8_t>(s_[pos_++]);
    return true;
  }
  bool U32(std::uint32_t& v) {
    // The test comes before anything changes: a short read leaves both `v` and the position as
    // they were.
    if (pos_ + 4 > end_) return false;
    v = 0;
    // The inner cast to an unsigned byte keeps a char such as 0xFF from sign-extending into the
    // higher bytes.
    for (int i = 0; i < 4; ++i)
      v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(s_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool U64(std::uint64_t& v) {
    if (pos_ + 8 > end_) return false;
    v = 0;
    for (int i = 0; i < 8; ++i)
      v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(s_[pos_ + i])) << (8 * i);
    pos_ += 8;
    return true;
  }
  bool I32(std::int32_t& v) {
    std::uint32_t u;
    if (!U32(u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
  }
  bool F32(float& v) {
    std::uint32_t u;
    if (!U32(u)) return false;
    std::memcpy(&v, &u, 4);
    return true;
  }
  bool F64(double& v) {
    std::uint64_t u;
    if (!U64(u)) return false;
    std::memcpy(&v, &u, 8);
    return true;
  }
  bool Bytes(std::size_t n, std::string& out) {
    // Here `n` can come from the file, so it is compared with what is left; `pos_ + n` could wrap
    // around. The subtraction cannot, because `pos_` never passes `end_`.
    if (n > end_ - pos_) return false;
    out.assign(s_, pos_, n);
    pos_ += n;
    return true;
  }
  std::size_t pos() const { return pos_; }
  std::size_t left() const { return end_ - pos_; }

 private:
  // Held by reference: the string has to outlive the reader and stay unchanged meanwhile.
  const std::string& s_;
  std::size_t end_;
  std::size_t pos_ = 0;
};

// Finds the deepest bracket nesting by scanning characters, so the limit applies before the parser
// sees the text. Brackets inside strings do not count, and an escaped quote does not end a string:
// {"a":["}"]} gives 2. Whether brackets match is left to the parser.
int JsonDepth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

// The keys and nesting must match HeaderFromJson, where an absent key silently keeps its default.
// The library keeps object keys sorted, so equal headers dump to equal text, which the round-trip
// comparison in FuzzReplayFile needs.
nlohmann::json HeaderToJson(const ReplayHeader& h) {
  const auto& n = h.ads.network;
  return {{"seed", h.seed},
          {"width", h.width},
          {"height", h.height},
          {"dpi", h.dpi},
          {"frameStep", h.frameStep},
          {"autoplay", h.autoplayStages},
          {"ads",
           {{"simulated", h.ads.simulated},
            {"loadDelay", n.loadDelaySeconds},
            {"fillRate", n.fillRate},
            {"failLoad", n.failLoad},
            {"failShow", n.failShow},
            {"display", n.displaySeconds},
            {"closeButton", n.closeButtonSeconds},
            {"closesItself", n.closesItself}}},
          {"prefs", h.prefs}};
}

// Absent keys keep the default; a value of the wrong kind is an error. Numbers are checked for
// kind before they are converted (a float far out of an integer's range must not be cast).
template <class T>
bool Take(const nlohmann::json& j, const char* key, T& out, std::string& error) {
  const auto it = j.find(key);
  if (it == j.end()) return true;
  bool ok = false;
  if constexpr (std::is_same_v<T, bool>) {
    ok = it->is_boolean();
    if (ok) out = it->get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    // A number written with a fraction part is refused even when whole: 540.0 is no width.
    ok = it->is_number_integer();
    if (ok) {
      // Compared as 64 bits before narrowing, so a seed of 4294967296 is refused instead of
      // wrapping to 0.
      const auto v = it->get<std::int64_t>();
      ok = v >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
           v <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
      if (ok) out = static_cast<T>(v);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    ok = it->is_number();
    if (ok) out = static_cast<T>(it->get<double>());  // T is double: no narrowing
  } else if constexpr (std::is_same_v<T, std::string>) {
    ok = it->is_string();
    if (ok) out = it->get<std::string>();
  } else {
    // Reached for the nested "ads" value, taken whatever its kind; HeaderFromJson then checks that
    // it is an object.
    ok = true;
    out = *it;
  }
  if (!ok) error = std::string("option \"") + key + "\" has the wrong type or is out of range";
  return ok;
}

// Fills `h` in three stages: nesting limit and parse, kind checks key by key, then ranges. On
// failure `h` may be partly overwritten, so the caller has to discard it.
bool HeaderFromJson(const std::string& text, ReplayHeader& h, std::string& error) {
  if (JsonDepth(text) > kMaxJsonDepth) {
    error = "its options are nested too deeply";
    return false;
  }
  // The last argument turns exceptions off; malformed text comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "its options are not a JSON object";
    return false;
  }
  auto& n = h.ads.network;
  // Starts as an empty object, so a file without "ads" passes the object test below and keeps the
  // ad defaults.
  nlohmann::json ads = nlohmann::json::object();
  double dpi = h.dpi;
  if (!Take(j, "seed", h.seed, error) || !Take(j, "width", h.width, error) ||
      !Take(j, "height", h.height, error) || !Take(j, "dpi", dpi, error) ||
      !Take(j, "frameStep", h.frameStep, error) || !Take(j, "autoplay", h.autoplayStages, error) ||
      !Take(j, "prefs", h.prefs, error) || !Take(j, "ads", ads, error))
    return false;
  if (!ads.is_object()) {
    error = "option \"ads\" has the wrong type";
    return false;
  }
  if (!Take(ads, "simulated", h.ads.simulated, error) || !Take(ads, "loadDelay", n.loadDelaySeconds, error) ||
      !Take(ads, "fillRate", n.fillRate, error) || !Take(ads, "failLoad", n.failLoad, error) ||
      !Take(ads, "failShow", n.failShow, error) || !Take(ads, "display", n.displaySeconds, error) ||
      !Take(ads, "closeButton", n.closeButtonSeconds, error) ||
      !Take(ads, "closesItself", n.closesItself, error))
    return false;
  // The same bounds the command line sets, so a file can ask for nothing a player could not.
  const auto inRange = [](double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; };
  if (h.width < 16 || h.height < 16 || h.width > 8192 || h.height > 8192)
    error = "its screen size is out of range";
  else if (!inRange(dpi, 1, 10000))
    error = "its screen density is out of range";
  else if (!inRange(h.frameStep, 1e-4, 1.0))
    error = "its frame step is out of range";
  else if (h.autoplayStages < 0)
    error = "its autoplay count is negative";
  else if (!inRange(n.loadDelaySeconds, 0, 3600) || !inRange(n.displaySeconds, 0.1, 3600) ||
           !inRange(n.fillRate, 0, 1) || !inRange(n.closeButtonSeconds, 0, 3600))
    error = "its ad options are out of range";
  if (!error.empty()) return false;
  h.dpi = static_cast<float>(dpi);
  return true;
}

// Reads one frame in the order Encode writes it. False with `error` still empty means the bytes
// ran out, and Decode words that message; false with `error` set means a value was refused.
// `index` counts from 0, the message from 1.
bool ReadFrame(Reader& r, ReplayFrame& f, std::size_t index, std::string& error) {
  const std::string where = "frame " + std::to_string(index + 1);
  std::uint8_t flags = 0, count = 0;
  if (!r.U8(flags)) return false;
  // An unknown bit may stand for extra fields, and without their size the rest of the frame could
  // not be located.
  if (flags & ~(kPaused | kHasSize | kHasStep)) {
    error = where + " has unknown flags";
    return false;
  }
  f.paused = flags & kPaused;
  if (flags & kHasStep) {
    double step = 0;
    if (!r.F64(step)) return false;
    if (!std::isfinite(step) || step < 0 || step > 10) {
      error = where + " has a time step out of range";
      return false;
    }
    f.step = step;
  }
  if (flags & kHasSize) {
    std::int32_t w = 0, h = 0;
    if (!r.I32(w) || !r.I32(h)) return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) {
      error = where + " has a screen size out of range";
      return false;
    }
    f.width = w;
    f.height = h;
  }
  if (!r.U8(count)) return false;
  if (count > ReplayFile::kMaxTouches) {
    error = where + " has too many touches";
    return false;
  }
  f.touches.resize(count);
  for (auto& t : f.touches) {
    std::uint8_t phase = 0;
    if (!r.I32(t.fingerId) || !r.U8(phase) || !r.F32(t.x) || !r.F32(t.y)) return false;
    // The raw byte is compared before the cast below, so `phase` holds no value above Canceled; an
    // enumerator placed after it would be refused here.
    if (phase > static_cast<std::uint8_t>(engine::TouchPhase::Canceled) || t.fingerId < 0 ||
        t.fingerId > 1000) {
      error = where + " has a touch that no screen reports";
      return false;
    }
    // NaN needs its own test: it compares false with the limit and would slip through.
    if (!std::isfinite(t.x) || !std::isfinite(t.y) || std::fabs(t.x) > kMaxCoordinate ||
        std::fabs(t.y) > kMaxCoordinate) {
      error = where + " has a touch position out of range";
      return false;
    }
    t.phase = static_cast<engine::TouchPhase>(phase);
  }
  for (auto* keys : {&f.keysDown, &f.keysUp}) {
    if (!r.U8(count)) return false;
    if (count > ReplayFile::kMaxKeys) {
      error = where + " has too many keys";
      return false;
    }
    keys->resize(count);
    for (auto& k : *keys)
      if (!r.I32(k)) return false;
  }
  return true;
}

}  // namespace

// Mixes bytes into the running `value`, so hashing "ab" equals hashing "a" and then "b". The
// multiplication wraps modulo 2^64, as FNV-1a expects.
void Fnv1a::Add(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    value ^= p[i];
    value *= 0x100000001b3ull;
  }
}

std::string ReplayFile::Encode() const {
  Writer w;
  w.Raw(kMagic, sizeof kMagic);
  w.U32(kVersion);
  const std::string options = HeaderToJson(header).dump();
  w.U32(static_cast<std::uint32_t>(options.size()));
  w.Raw(options.data(), options.size());
  w.U32(static_cast<std::uint32_t>(frames.size()));
  for (const auto& f : frames) {
    std::uint8_t flags = 0;
    if (f.paused) flags |= kPaused;
    if (f.width > 0) flags |= kHasSize;
    if (f.step) flags |= kHasStep;
    w.U8(flags);
    if (f.step) w.F64(*f.step);
    if (f.width > 0) {
      w.I32(f.width);
      w.I32(f.height);
    }
    // The count and the loop below share one cap so they agree: with 40 touches the byte says 32
    // and the last eight are left out.
    w.U8(static_cast<std::uint8_t>(std::min(f.touches.size(), kMaxTouches)));
    for (std::size_t i = 0; i < f.touches.size() && i < kMaxTouches; ++i) {
      const auto& t = f.touches[i];
      w.I32(t.fingerId);
      w.U8(static_cast<std::uint8_t>(t.phase));
      w.F32(t.x);
      w.F32(t.y);
    }
    for (const auto* keys : {&f.keysDown, &f.keysUp}) {
      w.U8(static_cast<std::uint8_t>(std::min(keys->size(), kMaxKeys)));
      for (std::size_t i = 0; i < keys->size() && i < kMaxKeys; ++i) w.I32((*keys)[i]);
    }
  }
  w.Raw(kEnd, sizeof kEnd);
  w.U64(digest);
  Fnv1a sum;
  // Summed after the digest and before the checksum itself, so it covers all but the last 8 bytes,
  // the same span Decode hashes.
  sum.Add(w.bytes.data(), w.bytes.size());
  w.U64(sum.value);
  return std::move(w.bytes);
}

std::optional<ReplayFile> ReplayFile::Decode(const std::string& bytes, std::string& error) {
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a Skywheel replay file";
    return std::nullopt;
  }
  Reader head(bytes, bytes.size());
  std::string skip;
  std::uint32_t version = 0;
  head.Bytes(sizeof kMagic, skip);
  if (!head.U32(version)) {
    error = "the file is truncated (it ends inside its header)";
    return std::nullopt;
  }
  // The version comes before the checksum: a newer file may be laid out differently.
  if (version > kVersion) {
    error = "the file was made by a newer Skywheel (replay format " + std::to_string(version) +
            "; this build reads up to " + std::to_string(kVersion) + ")";
    return std::nullopt;
  }
  if (version == 0) {
    error = "the file has an invalid format version 0";
    return std::nullopt;
  }
  // Also keeps the subtraction that gives `body` from wrapping below zero.
  if (bytes.size() < sizeof kMagic + 4 + kTrailerBytes) {
    error = "the file is truncated (it has no end marker)";
    return std::nullopt;
  }
  const std::size_t body = bytes.size() - kTrailerBytes;
  if (std::memcmp(bytes.data() + body, kEnd, sizeof kEnd) != 0) {
    error = "the file is truncated or has trailing bytes (no end marker where it ends)";
    return std::nullopt;
  }
  // Skips to just after the end marker, where exactly 16 bytes remain, so the two reads cannot
  // fail.
  Reader tail(bytes, bytes.size());
  tail.Bytes(body + sizeof kEnd, skip);
  std::uint64_t digest = 0, stored = 0;
  tail.U64(digest);
  tail.U64(stored);
  Fnv1a sum;
  sum.Add(bytes.data(), bytes.size() - 8);
  if (sum.value != stored) {
    error = "the file is corrupted (its checksum does not match)";
    return std::nullopt;
  }

  // Past the checksum the bytes are the ones written; the checks below still guard every read.
  ReplayFile file;
  file.digest = digest;
  // Ends at the trailer, so a bad count in the frames cannot read the end marker or digest as
  // frame data.
  Reader r(bytes, body);
  r.Bytes(sizeof kMagic + 4, skip);
  std::uint32_t size = 0, frames = 0;
  std::string options;
  // Fills in a message only when the failing step left none, so a specific refusal from ReadFrame
  // survives.
  const auto truncated = [&](const std::string& where) {
    if (error.empty()) error = "the file is damaged (" + where + " is cut short)";
    return std::nullopt;
  };
  if (!r.U32(size) || size > kMaxHeaderBytes || !r.Bytes(size, options)) return truncated("its options");
  if (!HeaderFromJson(options, file.header, error)) {
    error = "the file's options are not valid: " + error;
    return std::nullopt;
  }
  if (!r.U32(frames)) return truncated("its frame count");
  // Each frame takes at least three bytes: a count that cannot fit is damage, not a reason to allocate.
  if (frames > kMaxFrames) {
    error = "the file has more frames than a recording holds (" + std::to_string(frames) + ")";
    return std::nullopt;
  }
  // Dividing what is left avoids overflow and bounds the resize: with 300 bytes left, 101 frames
  // are refused.
  if (frames > r.left() / 3) return truncated("its frame list");
  file.frames.resize(frames);
  for (std::uint32_t i = 0; i < frames; ++i) {
    if (!ReadFrame(r, file.frames[i], i, error)) return truncated("frame " + std::to_string(i + 1));
  }
  if (r.left() != 0) {
    error = "the file is damaged (bytes left over after the last frame)";
    return std::nullopt;
  }
  return file;
}

// Traps when an accepted input does not survive a second round trip or a refusal has no message;
// otherwise returns 0.
int FuzzReplayFile(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Random bytes almost never carry a right checksum: most inputs get one, so the checks past it
  // are reached; after a first byte of 0xFF the rest is read as it is (a whole file).
  if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == 0xFF) {
    bytes.erase(0, 1);
  } else {
    // The input takes the place of everything before the trailer, so it still has to supply a
    // valid magic, version, options and frames to be accepted.
    Writer w;
    w.bytes = std::move(bytes);
    w.Raw(kEnd, sizeof kEnd);
    w.U64(0);
    Fnv1a sum;
    sum.Add(w.bytes.data(), w.bytes.size());
    w.U64(sum.value);
    bytes = std::move(w.bytes);
  }
  std::string error;
  if (auto file = ReplayFile::Decode(bytes, error)) {
    // What is accepted writes out to a file that reads back the same.
    const std::string again = file->Encode();
    auto back = ReplayFile::Decode(again, error);
    if (!back || back->Encode() != again) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}

bool ReplayFile::Save(const std::string& path, std::string& error) const {
  return engine::WriteFileAtomically(path, Encode(), error);
}

std::optional<ReplayFile> ReplayFile::Load(const std::string& path, std::string& error) {
  std::string bytes;
  switch (engine::ReadWholeFile(path, kMaxBytes, bytes, error)) {
    case engine::ReadStatus::Missing:
      error = "'" + path + "': does not exist";
      return std::nullopt;
    case engine::ReadStatus::Failed: {
      // Every refusal reads "'<path>': <why>", whatever the file reader's own wording.
      const std::string named = "'" + path + "' ";
      // For example "'a' cannot be opened" becomes "'a': cannot be opened"; text that already has
      // the colon is left alone.
      if (error.starts_with(named)) {
        error = "'" + path + "': " + error.substr(named.size());
      } else if (!error.starts_with("'" + path + "':")) {
        error = "'" + path + "': " + error;
      }
      return std::nullopt;
    }
    case engine::ReadStatus::Ok:
      break;
  }
  auto file = Decode(bytes, error);
  if (!file) error = "'" + path + "': " + error;
  return file;
}

}  // namespace skywheel
