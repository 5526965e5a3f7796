/*
 * Plays voices through OpenAL. Each voice is one AL source that holds either a whole clip in a
 * buffer shared by the voices of that clip, or a stream of short buffers decoded as it plays.
 * Public methods look the voice up, bind the context and change the source; a streamed voice also
 * keeps its own playing and paused flags, because AL may stop a starved source. Advance has to run
 * regularly: it frees unused buffers, refills the streams and, on a loopback device, mixes the
 * elapsed time.
 */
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

// Has no destructor that frees AL objects, so whoever owns it must call Close once a device is
// open.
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

  // A streamed clip plays through a few buffers queued on its source, refilled as they finish.
  static constexpr int kStreamBuffers = 4;
  // At 44100 Hz and normal pitch four full buffers last 4 * 8192 / 44100, about 0.74 s; a longer
  // gap between refills starves the voice.
  static constexpr int kStreamChunkFrames = 8192;
  // The buffers form a ring: the queued ones start at head and wrap round, so head 3 with queued 2
  // means slots 3 and 0. Between calls all four are queued until the end of the clip has been
  // reached.
  struct Stream {
    std::unique_ptr<AudioClipStream> decoder;
    ALuint buffers[kStreamBuffers] = {};
    std::int64_t startFrames[kStreamBuffers] = {};  // where in the clip each buffer begins
    int queued = 0;               // buffers on the source, oldest at `head`
    int head = 0;
    std::int64_t cursor = 0;      // next clip frame to decode
    bool ended = false;           // everything up to the clip's end is queued
    bool playing = false;         // wanted state: the source may starve and stop between refills
    bool paused = false;
    std::vector<std::int16_t> chunk;
  };
  // Shares ownership of its clip, so CollectBuffers cannot delete a buffer that a source still
  // holds. A null stream means the clip, if there is one, sits whole in one buffer.
  struct Voice {
    ALuint source = 0;
    AudioClipPtr clip;
    bool loop = false;
    std::unique_ptr<Stream> stream;
  };
  std::unordered_map<VoiceId, Voice> voices;
  VoiceId next = 1;
  struct Buffer {
    std::weak_ptr<AudioClip> clip;
    ALuint buffer = 0;
  };
  std::unordered_map<std::uint64_t, Buffer> buffers;  // by clip instance id

  // AL calls act on the current context, so each use of AL must come after this in case another
  // context was made current.
  void Bind() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // On failure the device stays open and the caller must Close. The context is made current before
  // the distance model is set, since that setting belongs to the current context.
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
    clip->ReleaseSamples();  // the buffer holds its own copy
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

  // Decodes the next chunk into buffer `slot` and queues it; false at the end of a clip that does
  // not loop.
  bool QueueChunk(Voice& v, int slot) {
    // The slot must be off the queue, as AL refuses new data for a buffer still attached to a
    // source. A clip of 20000 frames gives chunks starting at 0, 8192 and 16384, the last only
    // 3616 frames long; when looping, the next starts at 0 again.
    Stream& st = *v.stream;
    const AudioClip& clip = *v.clip;
    const auto channels = static_cast<std::size_t>(clip.channels());
    st.chunk.resize(kStreamChunkFrames * channels);
    std::size_t frames = 0;
    std::int64_t start = st.cursor;
    while (frames < kStreamChunkFrames) {
      if (st.cursor >= clip.samples()) {
        if (!v.loop) break;
        st.cursor = 0;
        st.decoder->Seek(0);
        // With nothing decoded yet, this buffer begins at the loop start, not at the old cursor: a
        // 16384-frame clip ends exactly with its second chunk, and the third call enters with the
        // cursor at 16384.
        if (frames == 0) start = 0;
        else break;  // a buffer never spans the loop point, so the play time stays exact
      }
      const std::size_t want = std::min<std::size_t>(kStreamChunkFrames - frames,
                                                     static_cast<std::size_t>(clip.samples() - st.cursor));
      const std::size_t got = st.decoder->Read(std::span(st.chunk).subspan(frames * channels, want * channels));
      if (got == 0) {  // damaged or shorter than its header said: treat as the end
        st.cursor = clip.samples();
        continue;
      }
      frames += got;
      st.cursor += static_cast<std::int64_t>(got);
    }
    if (frames == 0) {
      // A short last chunk still counts as queued; the call after it lands here and stops further
      // refills.
      st.ended = true;
      return false;
    }
    const ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(st.buffers[slot], format, st.chunk.data(),
                 static_cast<ALsizei>(frames * channels * sizeof(std::int16_t)), clip.frequency());
    st.startFrames[slot] = start;
    alSourceQueueBuffers(v.source, 1, &st.buffers[slot]);
    ++st.queued;
    return true;
  }

  void Unqueue(Voice& v) {
    Stream& st = *v.stream;
    // AL refuses to change the buffer of a playing or paused source, so the stop comes first. The
    // playing and paused flags are left for the caller.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);  // drops the whole queue
    st.queued = 0;
    st.head = 0;
    st.ended = false;
  }

  // Refills from `frame` on; the source is left stopped.
  void Restart(Voice& v, std::int64_t frame) {
    Stream& st = *v.stream;
    Unqueue(v);
    st.cursor = std::clamp<std::int64_t>(frame, 0, v.clip->samples());
    st.decoder->Seek(st.cursor);
    // Stops early at the end of a short clip: 10000 frames without looping fill two slots, 8192
    // and 1808 frames, and the third call sets ended. Starting at the very end without looping
    // queues nothing.
    for (int i = 0; i < kStreamBuffers && QueueChunk(v, i); ++i) {
    }
  }

  // Takes back the buffers the source has played and queues fresh ones.
  void Refill(Voice& v) {
    Stream& st = *v.stream;
    if (!st.playing) return;  // a stopped source reports its whole queue as played
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(v.source, 1, &buffer);
      // Buffers finish in the order they were queued, so the one taken back is the one at head,
      // and its slot is free to go to the tail.
      const int slot = st.head;
      st.head = (st.head + 1) % kStreamBuffers;
      --st.queued;
      if (!st.ended) QueueChunk(v, slot);
    }
    // The last buffer has played out with nothing to follow, which is how a streamed voice ends by
    // itself.
    if (st.queued == 0) st.playing = st.paused = false;
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (st.playing && !st.paused && state != AL_PLAYING && st.queued > 0) alSourcePlay(v.source);  // starved
  }

  void RefillAll() {
    for (auto& [id, v] : voices) {
      if (v.stream) Refill(v);
    }
  }

  // Works on a half-opened backend too: the context may be null while the device is open. Sources
  // go before buffers because AL does not delete a buffer still attached to a source, and the
  // context goes before its device.
  void Close() {
    if (context) {
      Bind();
      for (auto& [id, v] : voices) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        if (v.stream) alDeleteBuffers(kStreamBuffers, v.stream->buffers);
        alDeleteSources(1, &v.source);
      }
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
  // Writes out pending text before the descriptor changes, so it is not lost in /dev/null.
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
  // Key and value pairs ended by 0. Render depends on this format: it reserves two floats for each
  // frame.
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
  // The position is taken relative to the AL listener, which is left at its default place and
  // facing, so the direction in VoiceParams can be used as it is.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  // Ids start at 1, which leaves 0 to mean no voice, as the failure path returns.
  const VoiceId id = impl_->next++;
  impl_->voices.emplace(id, Impl::Voice{source, nullptr, false, nullptr});
  return id;
}

void OpenALBackend::DestroyVoice(VoiceId voice) {
  auto* v = impl_->Find(voice);
  if (!v) return;
  impl_->Bind();
  alSourceStop(v->source);
  alSourcei(v->source, AL_BUFFER, 0);
  if (v->stream) alDeleteBuffers(Impl::kStreamBuffers, v->stream->buffers);
  alDeleteSources(1, &v->source);
  impl_->voices.erase(voice);
}

void OpenALBackend::SetClip(VoiceId voice, const AudioClipPtr& clip) {
  auto* v = impl_->Find(voice);
  if (!v) return;
  impl_->Bind();
  alSourceStop(v->source);
  // Must precede the release of the old clip and stream, whose buffers the source may still hold.
  alSourcei(v->source, AL_BUFFER, 0);
  if (v->stream) {
    alDeleteBuffers(Impl::kStreamBuffers, v->stream->buffers);
    v->stream.reset();
  }
  v->clip = clip;
  if (clip && clip->streamed()) {
    v->stream = std::make_unique<Impl::Stream>();
    v->stream->decoder = clip->OpenStream();
    alGenBuffers(Impl::kStreamBuffers, v->stream->buffers);
    // Fills the queue but starts nothing: after a clip change the voice is stopped until Play.
    impl_->Restart(*v, 0);
  } else if (clip) {
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(impl_->BufferFor(clip)));
  }
}

void OpenALBackend::SetParams(VoiceId voice, const VoiceParams& p) {
  auto* v = impl_->Find(voice);
  if (!v) return;
  impl_->Bind();
  alSourcef(v->source, AL_GAIN, std::max(0.0f, p.gain));
  // AL accepts (0, 2]; slower or faster than that is clamped rather than refused.
  alSourcef(v->source, AL_PITCH, std::clamp(p.pitch, 0.01f, 2.0f));
  // A streamed voice loops by queueing the start again after the end.
  const bool loopChanged = v->loop != p.loop;
  // Set before the requeue below, since QueueChunk reads it.
  v->loop = p.loop;
  // On a queue AL_LOOPING would repeat the queued buffers, not the clip.
  alSourcei(v->source, AL_LOOPING, p.loop && !v->stream ? AL_TRUE : AL_FALSE);
  // A looping 20000-frame clip may have chunks from 0, 8192, 16384 and 0 queued; with looping now
  // off, the fourth must not play.
  if (v->stream && loopChanged) {
    // What is queued past the end was decided under the old setting; requeue from where it plays.
    const double at = Time(voice);
    const bool playing = v->stream->playing, paused = v->stream->paused;
    SetTime(voice, at);
    v->stream->playing = playing;
    v->stream->paused = paused;
    if (playing && !paused) alSourcePlay(v->source);
    if (playing && paused) alSourcePause(v->source);
  }
  alSource3f(v->source, AL_POSITION, p.direction.x, p.direction.y, p.direction.z);
}

void OpenALBackend::Play(VoiceId voice) {
  auto* v = impl_->Find(voice);
  if (!v || !v->clip) return;
  impl_->Bind();
  alSourceStop(v->source);  // Play on a paused AL source would resume; ours restarts
  if (v->stream) {
    impl_->Restart(*v, 0);
    v->stream->playing = v->stream->queued > 0;
    v->stream->paused = false;
  }
  alSourcePlay(v->source);
}

void OpenALBackend::Pause(VoiceId voice) {
  if (State(voice) != VoiceState::Playing) return;
  auto* v = impl_->Find(voice);
  // Without the flag Refill would take the paused source for a starved one and start it again.
  if (v->stream) v->stream->paused = true;
  alSourcePause(v->source);
}

void OpenALBackend::Resume(VoiceId voice) {
  if (State(voice) != VoiceState::Paused) return;
  auto* v = impl_->Find(voice);
  if (v->stream) v->stream->paused = false;
  alSourcePlay(v->source);
}

void OpenALBackend::Stop(VoiceId voice) {
  auto* v = impl_->Find(voice);
  if (!v) return;
  impl_->Bind();
  alSourceStop(v->source);
  if (v->stream) v->stream->playing = v->stream->paused = false;
}

VoiceState OpenALBackend::State(VoiceId voice) const {
  const auto* v = impl_->Find(voice);
  if (!v) return VoiceState::Stopped;
  impl_->Bind();
  // The flags decide, not AL: a starved source is stopped in AL although the voice is still meant
  // to play.
  if (v->stream) {
    if (!v->stream->playing) return VoiceState::Stopped;
    return v->stream->paused ? VoiceState::Paused : VoiceState::Playing;
  }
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
  if (v->stream) {
    const auto& st = *v->stream;
    if (st.queued == 0 || !v->clip->frequency()) return 0;
    ALint offset = 0;  // frames into the queue's oldest buffer
    alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
    // With the oldest buffer starting at 16384 and an offset of 1000 at 44100 Hz this is 17384 /
    // 44100, about 0.39 s.
    return static_cast<double>(st.startFrames[st.head] + offset) / v->clip->frequency();
  }
  ALfloat seconds = 0;
  alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void OpenALBackend::SetTime(VoiceId voice, double seconds) {
  auto* v = impl_->Find(voice);
  if (!v || !v->clip) return;
  impl_->Bind();
  if (v->stream) {
    const bool playing = v->stream->playing && !v->stream->paused;
    const bool paused = v->stream->playing && v->stream->paused;
    // Seconds become a frame inside the clip: 1.5 s at 44100 Hz is frame 66150. Restart leaves the
    // source stopped, so the former state is brought back afterwards.
    impl_->Restart(*v, static_cast<std::int64_t>(std::clamp(seconds, 0.0, v->clip->length()) * v->clip->frequency()));
    if (v->stream->queued == 0) return;
    if (playing) alSourcePlay(v->source);
    if (paused) {
      alSourcePlay(v->source);
      alSourcePause(v->source);
    }
    return;
  }
  alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(seconds, 0.0, v->clip->length())));
}

void OpenALBackend::Advance(double realSeconds) {
  impl_->Bind();
  impl_->CollectBuffers();
  // Runs also while paused and on a real device, which uses up buffers by its own clock.
  impl_->RefillAll();
  if (!impl_->loopback || impl_->paused || realSeconds <= 0) return;
  // Only whole frames can be mixed: at 44100 Hz a step of 1/144 s owes 306.25, so 306 are mixed
  // and 0.25 waits for the next call.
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
  // In steps no longer than one stream buffer, refilling between, so streamed voices never starve.
  for (int done = 0; done < frames;) {
    // At pitch 2, 4096 mixed frames use up 8192 frames of a clip with the same rate, one whole
    // buffer.
    const int step = std::min(frames - done, Impl::kStreamChunkFrames / 2);
    impl_->RefillAll();
    impl_->renderSamples(impl_->device, out.data() + static_cast<std::size_t>(done) * 2, step);
    done += step;
  }
  return out;
}

void OpenALBackend::SetCapture(bool capture) { impl_->capture = capture; }
const std::vector<float>& OpenALBackend::captured() const { return impl_->captured; }
void OpenALBackend::ClearCaptured() { impl_->captured.clear(); }

}  // namespace engine
