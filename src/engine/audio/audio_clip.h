#pragma once
// A sound as 16-bit PCM: mono or stereo, at its own sample rate. Short OGG Vorbis sounds are checked
// when loaded and keep their compressed bytes; their samples are decoded when a backend first asks
// (OpenAL copies them into its own buffers and lets them go; the silent backend never asks). WAV
// sounds are decoded when loaded. Long ones (music) are decoded in chunks while they play.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// Decodes a streamed clip from any frame onwards; each playing voice has its own.
class AudioClipStream {
 public:
  ~AudioClipStream();
  AudioClipStream(const AudioClipStream&) = delete;
  AudioClipStream& operator=(const AudioClipStream&) = delete;
  // Moves to a sample frame (clamped to the clip).
  void Seek(std::int64_t frame);
  // Decodes whole frames into `out` (interleaved); the number of frames written, 0 at the end.
  std::size_t Read(std::span<std::int16_t> out);

  struct Impl;

 private:
  friend class AudioClip;
  explicit AudioClipStream(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// How a clip is held once loaded: `Auto` streams OGG clips longer than kStreamAfterSeconds and
// keeps shorter ones compressed until asked for their samples; `Decoded` decodes at once.
enum class AudioClipMode { Auto, Decoded, Streamed };
inline constexpr double kStreamAfterSeconds = 10.0;

class AudioClip : public Object {
 public:
  // `samples` is interleaved, channels × frames values.
  AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples);
  // From OGG Vorbis `bytes` (already checked to decode), `frames` long: streamed while it plays,
  // or decoded whole when its samples are first asked for.
  AudioClip(std::string name, int channels, int frequency, std::int64_t frames,
            std::vector<std::uint8_t> oggBytes, bool streamed = true);
  ~AudioClip() override = default;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames (one value per channel each).
  std::int64_t samples() const { return frames_; }
  double length() const { return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0; }
  // The decoded samples (decoded now for a compressed clip); empty for a streamed clip.
  const std::vector<std::int16_t>& data() const;
  bool streamed() const { return ogg_ != nullptr && streamed_; }
  // Whether the decoded samples are in memory now.
  bool holdsSamples() const { return !data_.empty(); }
  // Lets the decoded samples of a compressed clip go (a backend has its own copy); data() decodes
  // them again. Nothing for other clips.
  void ReleaseSamples() const;
  // Every sample, decoded now for a streamed clip (checks and tools; playback streams).
  std::vector<std::int16_t> DecodeAll() const;
  // A decoder at the clip's start; null for a clip decoded when loaded.
  std::unique_ptr<AudioClipStream> OpenStream() const;
  // The resource path it was loaded from; empty for clips made in code.
  std::string resourcePath;

 private:
  std::string name_;
  int channels_;
  int frequency_;
  std::int64_t frames_;
  mutable std::vector<std::int16_t> data_;
  std::shared_ptr<const std::vector<std::uint8_t>> ogg_;  // shared with its streams
  bool streamed_ = false;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// Decodes an OGG Vorbis or RIFF WAV file held in memory (told apart by their magic bytes). On
// failure returns null and says why in `error`.
AudioClipPtr DecodeAudioClip(std::string name, std::span<const std::uint8_t> bytes,
                             std::string* error = nullptr);
AudioClipPtr DecodeAudioClip(std::string name, std::span<const std::uint8_t> bytes, AudioClipMode mode,
                             std::string* error = nullptr);

// A clip by resource path ("Sounds/Effects/Coin"), from a .ogg or .wav file; loaded once (decoded
// or, when long, streamed) and shared by every later load. Logs an error naming the path and returns null when it is missing
// or cannot be decoded.
AudioClipPtr LoadAudioClip(std::string_view resourcePath);
void ClearAudioClipCache();

}  // namespace engine
