/*
 * Turns OGG Vorbis or WAV bytes into 16-bit clips, and opens decoders on clips that keep their
 * compressed bytes. LoadAudioClip locates the file, looks in the cache and, on a miss, passes the
 * bytes to DecodeAudioClip, which picks a decoder by the first four bytes. A decoder that fails
 * returns false with a reason, which becomes a null clip and a log line. Compressed bytes sit in
 * one shared block, so a clip and its streams read the same memory and a stream may outlive its
 * clip.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <vorbis/vorbisfile.h>

#include "engine/content/resources.h"
#include "engine/core/log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      frames_(channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0),
      data_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::int64_t frames,
                     std::vector<std::uint8_t> oggBytes, bool streamed)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      frames_(frames),
      ogg_(std::make_shared<const std::vector<std::uint8_t>>(std::move(oggBytes))),
      streamed_(streamed) {}

// Fills data_ on first use, which is why that field is mutable. The reference points at the member
// itself, so ReleaseSamples empties what an earlier caller still holds.
const std::vector<std::int16_t>& AudioClip::data() const {
  if (data_.empty() && ogg_ && !streamed_) data_ = DecodeAll();
  return data_;
}

void AudioClip::ReleaseSamples() const {
  // Swapping with a temporary frees the memory, where clear() would keep the capacity. A clip
  // without ogg_ is skipped because its samples could not be decoded again.
  if (ogg_ && !streamed_) std::vector<std::int16_t>().swap(data_);
}

namespace {

// Far beyond any sound of this game; guards against a corrupt header asking for gigabytes.
constexpr std::uint64_t kMaxFrames = 48000ull * 60 * 20;

// The result is false in every case, so a decoder can fail and give its reason in one return
// statement. A null `error` drops the text.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// Builds the little-endian value byte by byte, so neither the alignment of `p` nor the byte order
// of the machine matters.
std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::int16_t FromFloat(float v) {
  // NaN passes through clamp, and lround has no defined result for it, so it becomes silence here.
  if (!(v == v)) return 0;  // NaN
  v = std::clamp(v, -1.0f, 1.0f);
  // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives
  // 16384.
  return static_cast<std::int16_t>(std::lround(v * 32767.0f));
}

// Walks the chunks up to the first data chunk, then checks the format and converts to 16 bits.
// `channels` and `rate` may already be written when it fails.
bool DecodeWav(std::span<const std::uint8_t> b, int& channels, int& rate, std::vector<std::int16_t>& out,
               std::string* error) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    return Fail(error, "not a RIFF WAVE file");
  }
  int format = -1;
  int bits = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  std::size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const std::uint8_t* chunk = b.data() + pos;
    const std::uint32_t size = ReadU32(chunk + 4);
    const std::size_t bodyStart = pos + 8;
    const std::size_t available = b.size() - bodyStart;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > available) return Fail(error, "bad fmt chunk");
      const std::uint8_t* f = chunk + 8;
      format = ReadU16(f);
      channels = ReadU16(f + 2);
      rate = static_cast<int>(ReadU32(f + 4));
      bits = ReadU16(f + 14);
      if (format == 0xFFFE) {  // extensible: the real format is the first two bytes of the sub-format
        // The sub-format is read from bytes 24 and 25 of the body, so 26 bytes must be there.
        if (size < 26) return Fail(error, "bad extensible fmt chunk");
        format = ReadU16(f + 24);
      }
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = std::min<std::size_t>(size, available);  // a truncated file plays what it has
      // The walk ends here, so a fmt chunk is only seen when it comes before the data.
      break;
    }
    // Chunks are padded to an even size.
    const std::uint64_t next = static_cast<std::uint64_t>(bodyStart) + size + (size & 1u);
    // The sum is 64-bit so that a huge size cannot wrap round. A body at 20 with size 5 puts the
    // next chunk at 26. Leaving the loop is no error in itself: the checks below judge what was
    // found.
    if (next > b.size()) break;
    pos = static_cast<std::size_t>(next);
  }
  if (format < 0) return Fail(error, "no fmt chunk");
  if (!data) return Fail(error, "no data chunk");
  if (channels < 1 || channels > 2) return Fail(error, "only mono and stereo are supported");
  if (rate < 1000 || rate > 192000) return Fail(error, "unsupported sample rate " + std::to_string(rate));
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == 3 && bits == 32;
  if (!pcm && !flt) {
    return Fail(error,
                "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits");
  }
  const std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
  // Rounds down to whole frames: 10 bytes of 16-bit stereo are 5 samples, of which 4 are kept.
  const std::size_t count =
      dataSize / bytesPerSample / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
  // The limit counts frames, not seconds: 57,600,000 frames last 20 minutes at 48000 Hz and 40
  // minutes at 24000 Hz.
  if (count / static_cast<std::size_t>(channels) > kMaxFrames) return Fail(error, "too long");
  out.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* s = data + i * bytesPerSample;
    if (flt) {
      float v;
      std::uint32_t raw = ReadU32(s);
      std::memcpy(&v, &raw, sizeof v);
      out[i] = FromFloat(v);
    } else if (bits == 8) {
      // 8-bit WAV is unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512.
      out[i] = static_cast<std::int16_t>((static_cast<int>(s[0]) - 128) * 256);
    } else if (bits == 16) {
      out[i] = static_cast<std::int16_t>(ReadU16(s));
    } else if (bits == 24) {
      out[i] = static_cast<std::int16_t>(ReadU16(s + 1));  // the top two bytes
    } else {
      out[i] = static_cast<std::int16_t>(ReadU16(s + 2));
    }
  }
  return true;
}

// libvorbisfile reads from callbacks; these serve it a file held in memory.
struct MemoryStream {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
};

// Follows fread: it returns whole items, not bytes. With 10 bytes left and items of 4, it copies 8
// bytes and returns 2. The subtraction cannot wrap because `pos` is kept within the data here and
// in StreamSeek.
std::size_t StreamRead(void* ptr, std::size_t size, std::size_t count, void* source) {
  auto* s = static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  const std::size_t n = std::min(count, (s->bytes.size() - s->pos) / size);
  std::memcpy(ptr, s->bytes.data() + s->pos, n * size);
  s->pos += n * size;
  return n;
}

int StreamSeek(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<MemoryStream*>(source);
  const auto size = static_cast<ogg_int64_t>(s->bytes.size());
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->pos);
  if (whence == SEEK_END) base = size;
  // Bounding the offset first keeps the addition below from overflowing. A target equal to the
  // size is allowed, since the library seeks to the end to learn the length.
  if (offset > size || offset < -size) return -1;
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > size) return -1;
  s->pos = static_cast<std::size_t>(to);
  return 0;
}

long StreamTell(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->pos); }

// There is no close callback because the stream does not own its bytes. Having seek and tell lets
// the library treat the stream as seekable.
const ov_callbacks kCallbacks{StreamRead, StreamSeek, nullptr, StreamTell};

// An OGG Vorbis file read from memory, cleared when it goes.
struct VorbisReader {
  // The library keeps a pointer to this member, so a reader must not be moved or copied once it is
  // open.
  MemoryStream stream;
  OggVorbis_File vf{};
  bool open = false;
  ~VorbisReader() {
    if (open) ov_clear(&vf);
  }
  // Opens the stream and checks the format the mixer takes (mono or stereo, a sane rate).
  bool Open(int& channels, int& rate, std::string* error) {
    if (const int err = ov_open_callbacks(&stream, &vf, nullptr, 0, kCallbacks); err != 0) {
      return Fail(error, "not a valid OGG Vorbis stream (error " + std::to_string(err) + ")");
    }
    // Set before the format checks, so a stream refused by them is still cleared by the
    // destructor.
    open = true;
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info) return Fail(error, "not a valid OGG Vorbis stream (no header)");
    channels = info->channels;
    rate = static_cast<int>(info->rate);
    if (channels < 1 || channels > 2) return Fail(error, "only mono and stereo are supported");
    if (rate < 1000 || rate > 192000) return Fail(error, "sample rate " + std::to_string(info->rate) + " is not supported");
    return true;
  }
};

// Reads the headers only: format and length, for a clip that will be streamed.
bool ProbeVorbis(std::span<const std::uint8_t> b, int& channels, int& rate, std::int64_t& frames,
                 std::string* error) {
  VorbisReader reader{{b, 0}};
  if (!reader.Open(channels, rate, error)) return false;
  OggVorbis_File& vf = reader.vf;
  if (!ov_seekable(&vf)) return Fail(error, "the OGG Vorbis stream cannot be seeked");
  // Every link of a chained file is checked now because AudioClipStream::Read does not look at the
  // format while it plays.
  for (int link = 0; link < ov_streams(&vf); ++link) {
    const vorbis_info* now = ov_info(&vf, link);
    if (!now || now->channels != channels || static_cast<int>(now->rate) != rate) {
      return Fail(error, "the OGG Vorbis stream changes format part way");
    }
  }
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (total <= 0) return Fail(error, "no audio in the stream");
  if (static_cast<std::uint64_t>(total) > kMaxFrames) return Fail(error, "too long");
  frames = total;
  return true;
}

// Decodes the whole stream in blocks of up to 8192 bytes, which is 2048 stereo frames. A block may
// be shorter, so only a result of 0 means the end.
bool DecodeVorbis(std::span<const std::uint8_t> b, int& channels, int& rate, std::vector<std::int16_t>& out,
                  std::string* error) {
  VorbisReader reader{{b, 0}};
  if (!reader.Open(channels, rate, error)) return false;
  OggVorbis_File& vf = reader.vf;
  out.clear();
  char buffer[8192];
  int section = 0;
  for (;;) {
    const long got = ov_read(&vf, buffer, sizeof buffer, /*bigendianp=*/0, /*word=*/2, /*sgned=*/1, &section);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the data: decoding resumes after it
    if (got < 0) return Fail(error, "the OGG Vorbis stream is damaged (error " + std::to_string(got) + ")");
    // A chained stream may change its format part way; one clip has one format.
    const vorbis_info* now = ov_info(&vf, section);
    if (!now || now->channels != channels || static_cast<int>(now->rate) != rate) {
      return Fail(error, "the OGG Vorbis stream changes format part way");
    }
    const std::size_t samples = static_cast<std::size_t>(got) / sizeof(std::int16_t);
    // Tested before growing `out`, so the length limit also bounds the memory used.
    if ((out.size() + samples) / static_cast<std::size_t>(channels) > kMaxFrames) return Fail(error, "too long");
    const std::size_t at = out.size();
    out.resize(at + samples);
    std::memcpy(out.data() + at, buffer, samples * sizeof(std::int16_t));
  }
  out.resize(out.size() - out.size() % static_cast<std::size_t>(channels));
  if (out.empty()) return Fail(error, "no audio in the stream");
  return true;
}

// Holds a strong reference to each loaded clip until ClearAudioClipCache. There is no lock, so
// loads must not run at the same time.
std::map<std::string, AudioClipPtr, std::less<>>& Cache() {
  static std::map<std::string, AudioClipPtr, std::less<>> cache;
  return cache;
}

}  // namespace

// The decoder points at `stream`, whose span points into `bytes`. The whole therefore lives on the
// heap at a fixed address and shares ownership of the bytes.
struct AudioClipStream::Impl {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  MemoryStream stream;
  OggVorbis_File vf{};
  int channels = 1;
  std::int64_t frames = 0;
  bool open = false;
  ~Impl() {
    if (open) ov_clear(&vf);
  }
};

AudioClipStream::AudioClipStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the full Impl type to delete it.
AudioClipStream::~AudioClipStream() = default;

void AudioClipStream::Seek(std::int64_t frame) {
  if (!impl_->open) return;
  ov_pcm_seek(&impl_->vf, std::clamp<std::int64_t>(frame, 0, impl_->frames));
}

// Loops because one ov_read may return less than asked. Room for 9 stereo values is cut to 8, so
// at most 4 frames are written. Fewer frames than fit mean the end or damage.
std::size_t AudioClipStream::Read(std::span<std::int16_t> out) {
  if (!impl_->open) return 0;
  const auto channels = static_cast<std::size_t>(impl_->channels);
  const std::size_t want = out.size() / channels * channels;
  std::size_t have = 0;
  int section = 0;
  while (have < want) {
    const long got = ov_read(&impl_->vf, reinterpret_cast<char*>(out.data() + have),
                             static_cast<int>((want - have) * sizeof(std::int16_t)), 0, 2, 1, &section);
    if (got == OV_HOLE) continue;
    if (got <= 0) break;  // the end, or damage: it ends there
    have += static_cast<std::size_t>(got) / sizeof(std::int16_t);
  }
  return have / channels;
}

// Returns a copy and leaves data_ alone; data() is what stores the result. A stream that ends
// early gives fewer samples than frames_ promises, and one that fails to open gives none.
std::vector<std::int16_t> AudioClip::DecodeAll() const {
  if (!ogg_) return data_;
  if (!data_.empty()) return data_;
  std::vector<std::int16_t> all(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_));
  const std::size_t got = OpenStream()->Read(all);
  all.resize(got * static_cast<std::size_t>(channels_));
  return all;
}

// Each call makes an independent decoder with its own position.
std::unique_ptr<AudioClipStream> AudioClip::OpenStream() const {
  if (!ogg_) return nullptr;
  auto impl = std::make_unique<AudioClipStream::Impl>();
  impl->bytes = ogg_;
  impl->stream = MemoryStream{*ogg_, 0};
  impl->channels = channels_;
  impl->frames = frames_;
  // `stream` must be filled in before this call, which already reads through it. After a failure
  // the caller still gets a stream, but its Read returns 0 at once.
  impl->open = ov_open_callbacks(&impl->stream, &impl->vf, nullptr, 0, kCallbacks) == 0;
  if (!impl->open) Log::Error("Audio clip '" + name_ + "' cannot be streamed");
  return std::unique_ptr<AudioClipStream>(new AudioClipStream(std::move(impl)));
}

AudioClipPtr DecodeAudioClip(std::string name, std::span<const std::uint8_t> bytes, std::string* error) {
  return DecodeAudioClip(std::move(name), bytes, AudioClipMode::Auto, error);
}

AudioClipPtr DecodeAudioClip(std::string name, std::span<const std::uint8_t> bytes, AudioClipMode mode,
                             std::string* error) {
  int channels = 0;
  int rate = 0;
  std::vector<std::int16_t> samples;
  bool ok = false;
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
    if (mode != AudioClipMode::Decoded) {
      std::int64_t frames = 0;
      if (!ProbeVorbis(bytes, channels, rate, frames, error)) return nullptr;
      // At 44100 Hz, 441000 frames are exactly 10 seconds and are not streamed in Auto mode; one
      // frame more is.
      if (mode == AudioClipMode::Streamed || static_cast<double>(frames) > kStreamAfterSeconds * rate) {
        return std::make_shared<AudioClip>(std::move(name), channels, rate, frames,
                                           std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
      }
    }
    ok = DecodeVorbis(bytes, channels, rate, samples, error);
    // Checked whole; short sounds then wait compressed (a tenth of the size) until played.
    if (ok && mode == AudioClipMode::Auto) {
      // Counted from the decoded samples rather than the headers, so DecodeAll later reserves the
      // size that really comes out. The samples themselves are dropped on return.
      const auto frames = static_cast<std::int64_t>(samples.size() / static_cast<std::size_t>(channels));
      return std::make_shared<AudioClip>(std::move(name), channels, rate, frames,
                                         std::vector<std::uint8_t>(bytes.begin(), bytes.end()), false);
    }
  } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
    // The mode plays no part for WAV, which is held decoded in each case.
    ok = DecodeWav(bytes, channels, rate, samples, error);
  } else {
    ok = Fail(error, "neither OGG Vorbis nor WAV");
  }
  if (!ok) return nullptr;
  return std::make_shared<AudioClip>(std::move(name), channels, rate, std::move(samples));
}

AudioClipPtr LoadAudioClip(std::string_view resourcePath) {
  const std::vector<std::string> extensions = {".ogg", ".wav"};
  const auto file = Resources::Locate(resourcePath, extensions);
  if (!file) {
    Log::Error("Audio clip not found: '" + std::string(resourcePath) + "'");
    return nullptr;
  }
  // By file, not by resource path: another assets folder has other clips under the same names.
  auto& cache = Cache();
  const std::string key = file->string();
  // A hit returns the same object, whose resourcePath stays that of the first load.
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto bytes = Resources::ReadBytes(resourcePath, extensions);
  if (!bytes) {
    Log::Error("Audio clip '" + std::string(resourcePath) + "' cannot be read");
    return nullptr;
  }
  std::string why;
  // The clip is named like the file, as the content refers to it.
  const auto slash = resourcePath.rfind('/');
  // "Sounds/Effects/Coin" gives "Coin"; a path without a slash is used whole.
  std::string name(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
  auto clip = DecodeAudioClip(std::move(name), *bytes, &why);
  if (!clip) {
    Log::Error("Audio clip '" + std::string(resourcePath) + "' cannot be decoded: " + why);
    return nullptr;
  }
  clip->resourcePath = std::string(resourcePath);
  // Only successes are stored, so a failed clip is tried and logged again on the next load.
  cache.emplace(key, clip);
  return clip;
}

// Clips still held elsewhere live on, but loading the same file again then makes a separate
// object.
void ClearAudioClipCache() { Cache().clear(); }

}  // namespace engine
