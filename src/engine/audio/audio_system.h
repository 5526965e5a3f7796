#pragma once
// The audio system: owns the backend, works out every source's gain and direction from the
// listener once a frame (after routines and tweens), and pauses the device while the
// application is in the background.
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/engine.h"

namespace engine {

class AudioSource;
class AudioListener;
class SilentAudioBackend;
class OpenALBackend;

enum class AudioOutput {
  Auto,      // the sound device, or silence when there is none
  Silent,    // no device: time still runs (headless runs, tests)
  Loopback,  // OpenAL mixing into memory (tests that listen to the mix)
};

class AudioSystem : public System {
 public:
  static constexpr SystemRank kRank = SystemRank::Audio;
  explicit AudioSystem(AudioOutput output = AudioOutput::Auto);
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  // The running engine's audio system, or null when it has none.
  static AudioSystem* Current();

  AudioBackend& backend() { return *backend_; }
  // The backend as a concrete kind, or null when it is another.
  SilentAudioBackend* silent();
  OpenALBackend* openal();

  // Scales everything the listener hears.
  float masterVolume = 1.0f;

  void AfterUpdate() override;
  void ApplicationPause(bool paused) override;

  std::size_t sourceCount() const { return sources_.size(); }

  // --- used by sources and listeners ---
  void Add(AudioSource& source);
  void Remove(AudioSource& source);
  void Add(AudioListener& listener);
  void Remove(AudioListener& listener);
  // Creates the voice if needed and sends the source's settings now.
  bool Prepare(AudioSource& source);
  VoiceParams ParamsFor(const AudioSource& source) const;

 private:
  void Sync(AudioSource& source);
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
};

}  // namespace engine
