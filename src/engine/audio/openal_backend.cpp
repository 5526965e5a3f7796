#include "engine/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/core/log.h"

namespace engine {

struct OpenALBackend::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  int rate = 44100;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  LPALCDEVICEPAUSESOFT devicePause = nullptr;
  LPALCDEVICERESUMESOFT deviceResume = nullptr;
  bool paused = false;
  bool capture = false;
  std::vector<float> captured;
  double owedFrames = 0;  // fractions of a frame carried between Advance calls

  struct Voice {
    ALuint source = 0;
    AudioClipPtr clip;
  };
  std::unordered_map<VoiceId, Voice> voices;
  VoiceId next = 1;
  struct Buffer {
    std::weak_ptr<AudioClip> clip;
    ALuint buffer = 0;
  };
  std::unordered_map<std::uint64_t, Buffer> buffers;  // by clip instance id

  void Bind() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  bool CreateContext(const ALCint* attributes) {
    context = alcCreateContext(device, attributes);
    if (!context) return false;
    alcMakeContextCurrent(context);
    // Distance and panning are worked out by the audio system; AL only places voices around us.
    alDistanceModel(AL_NONE);
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
      devicePause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
      deviceResume =
          reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    }
    return true;
  }

  Voice* Find(VoiceId id) {
    auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
  }
  const Voice* Find(VoiceId id) const {
    auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
  }

  ALuint BufferFor(const AudioClipPtr& clip) {
    auto it = buffers.find(clip->instanceId());
    if (it != buffers.end()) return it->second.buffer;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const auto& data = clip->data();
    alBufferData(buffer, format, data.data(), static_cast<ALsizei>(data.size() * sizeof(std::int16_t)),
                 clip->frequency());
    buffers.emplace(clip->instanceId(), Buffer{clip, buffer});
    return buffer;
  }

  // Buffers of clips nobody holds any more.
  void CollectBuffers() {
    for (auto it = buffers.begin(); it != buffers.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.buffer);
        it = buffers.erase(it);
      } else {
        ++it;
      }
    }
  }

  void Close() {
    if (context) {
      Bind();
      for (auto& [id, v] : voices) alDeleteSources(1, &v.source);
      voices.clear();
      for (auto& [id, b] : buffers) alDeleteBuffers(1, &b.buffer);
      buffers.clear();
      if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
      context = nullptr;
    }
    if (device) {
      alcCloseDevice(device);
      device = nullptr;
    }
  }
};

namespace {

// With no sound card the library's ALSA probe prints pages of errors; we report the outcome
// ourselves, so keep the probe quiet.
ALCdevice* OpenDefaultDeviceQuietly() {
#if defined(__unix__)
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  ALCdevice* device = alcOpenDevice(nullptr);
  std::fflush(stderr);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
  return device;
#else
  return alcOpenDevice(nullptr);
#endif
}

}  // namespace

OpenALBackend::OpenALBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenALBackend::~OpenALBackend() { impl_->Close(); }

std::unique_ptr<OpenALBackend> OpenALBackend::OpenDevice() {
  auto impl = std::make_unique<Impl>();
  impl->device = OpenDefaultDeviceQuietly();
  if (!impl->device) return nullptr;
  if (!impl->CreateContext(nullptr)) {
    impl->Close();
    return nullptr;
  }
  ALCint rate = 0;
  alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &rate);
  if (rate > 0) impl->rate = rate;
  return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(int sampleRate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
  auto open =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto impl = std::make_unique<Impl>();
  impl->renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !impl->renderSamples) return nullptr;
  impl->device = open(nullptr);
  if (!impl->device) return nullptr;
  impl->loopback = true;
  impl->rate = sampleRate;
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               sampleRate,
                               0};
  if (!impl->CreateContext(attributes)) {
    impl->Close();
    return nullptr;
  }
  return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

const char* OpenALBackend::name() const { return impl_->loopback ? "openal-loopback" : "openal"; }
bool OpenALBackend::loopback() const { return impl_->loopback; }
int OpenALBackend::sampleRate() const { return impl_->rate; }

VoiceId OpenALBackend::CreateVoice() {
  impl_->Bind();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    Log::Error("Audio: no more voices available");
    return 0;
  }
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  const VoiceId id = impl_->next++;
  impl_->voices.emplace(id, Impl::Voice{source, nullptr});
  return id;
}

void OpenALBackend::DestroyVoice(VoiceId voice) {
  auto* v = impl_->Find(voice);
  if (!v) return;
  impl_->Bind();
  alSourceStop(v->source);
  alDeleteSources(1, &v->source);
  impl_->voices.erase(voice);
}

void OpenALBackend::SetClip(VoiceId voice, const AudioClipPtr& clip) {
  auto* v = impl_->Find(voice);
  if (!v) return;
  impl_->Bind();
  alSourceStop(v->source);
  alSourcei(v->source, AL_BUFFER, clip ? static_cast<ALint>(impl_->BufferFor(clip)) : 0);
  v->clip = clip;
}

void OpenALBackend::SetParams(VoiceId voice, const VoiceParams& p) {
  auto* v = impl_->Find(voice);
  if (!v) return;
  impl_->Bind();
  alSourcef(v->source, AL_GAIN, std::max(0.0f, p.gain));
  // AL accepts (0, 2]; slower or faster than that is clamped rather than refused.
  alSourcef(v->source, AL_PITCH, std::clamp(p.pitch, 0.01f, 2.0f));
  alSourcei(v->source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  alSource3f(v->source, AL_POSITION, p.direction.x, p.direction.y, p.direction.z);
}

void OpenALBackend::Play(VoiceId voice) {
  auto* v = impl_->Find(voice);
  if (!v || !v->clip) return;
  impl_->Bind();
  alSourceStop(v->source);  // Play on a paused AL source would resume; ours restarts
  alSourcePlay(v->source);
}

void OpenALBackend::Pause(VoiceId voice) {
  if (State(voice) != VoiceState::Playing) return;
  alSourcePause(impl_->Find(voice)->source);
}

void OpenALBackend::Resume(VoiceId voice) {
  if (State(voice) != VoiceState::Paused) return;
  alSourcePlay(impl_->Find(voice)->source);
}

void OpenALBackend::Stop(VoiceId voice) {
  auto* v = impl_->Find(voice);
  if (!v) return;
  impl_->Bind();
  alSourceStop(v->source);
}

VoiceState OpenALBackend::State(VoiceId voice) const {
  const auto* v = impl_->Find(voice);
  if (!v) return VoiceState::Stopped;
  impl_->Bind();
  ALint state = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return VoiceState::Playing;
  if (state == AL_PAUSED) return VoiceState::Paused;
  return VoiceState::Stopped;
}

double OpenALBackend::Time(VoiceId voice) const {
  const auto* v = impl_->Find(voice);
  if (!v) return 0;
  impl_->Bind();
  ALfloat seconds = 0;
  alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void OpenALBackend::SetTime(VoiceId voice, double seconds) {
  auto* v = impl_->Find(voice);
  if (!v || !v->clip) return;
  impl_->Bind();
  alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(seconds, 0.0, v->clip->length())));
}

void OpenALBackend::Advance(double realSeconds) {
  impl_->Bind();
  impl_->CollectBuffers();
  if (!impl_->loopback || impl_->paused || realSeconds <= 0) return;
  impl_->owedFrames += realSeconds * impl_->rate;
  const int frames = static_cast<int>(impl_->owedFrames);
  if (frames <= 0) return;
  impl_->owedFrames -= frames;
  auto mixed = Render(frames);
  if (impl_->capture) impl_->captured.insert(impl_->captured.end(), mixed.begin(), mixed.end());
}

void OpenALBackend::SetDevicePaused(bool paused) {
  if (impl_->paused == paused) return;
  impl_->paused = paused;
  if (impl_->loopback) return;  // a loopback device only mixes when Advance asks it to
  if (paused && impl_->devicePause) {
    impl_->devicePause(impl_->device);
  } else if (!paused && impl_->deviceResume) {
    impl_->deviceResume(impl_->device);
  }
}

std::vector<float> OpenALBackend::Render(int frames) {
  std::vector<float> out;
  if (!impl_->loopback || frames <= 0) return out;
  impl_->Bind();
  out.resize(static_cast<std::size_t>(frames) * 2);
  impl_->renderSamples(impl_->device, out.data(), frames);
  return out;
}

void OpenALBackend::SetCapture(bool capture) { impl_->capture = capture; }
const std::vector<float>& OpenALBackend::captured() const { return impl_->captured; }
void OpenALBackend::ClearCaptured() { impl_->captured.clear(); }

}  // namespace engine
