#pragma once
// A sound as 16-bit PCM in memory: mono or stereo, at its own sample rate. Decoded once from
// OGG Vorbis or WAV when loaded; backends make their own copies (OpenAL buffers) from it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class AudioClip : public Object {
 public:
  // `samples` is interleaved, channels × frames values.
  AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples);
  ~AudioClip() override = default;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames (one value per channel each).
  std::int64_t samples() const { return frames_; }
  double length() const { return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0; }
  const std::vector<std::int16_t>& data() const { return data_; }
  // The resource path it was loaded from; empty for clips made in code.
  std::string resourcePath;

 private:
  std::string name_;
  int channels_;
  int frequency_;
  std::int64_t frames_;
  std::vector<std::int16_t> data_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// Decodes an OGG Vorbis or RIFF WAV file held in memory (told apart by their magic bytes). On
// failure returns null and says why in `error`.
AudioClipPtr DecodeAudioClip(std::string name, std::span<const std::uint8_t> bytes,
                             std::string* error = nullptr);

// A clip by resource path ("Sounds/Effects/Coin"), from a .ogg or .wav file; decoded once and
// shared by every later load. Logs an error naming the path and returns null when it is missing
// or cannot be decoded.
AudioClipPtr LoadAudioClip(std::string_view resourcePath);
void ClearAudioClipCache();

}  // namespace engine
