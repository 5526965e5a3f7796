/*
 * Building blocks for sound synthesis: oscillators, noise, filters, an envelope, a stereo mixing
 * buffer and a reverb. A voice is a vector of mono samples that Stereo::Mix pans and adds into
 * interleaved left and right floats. Sums are not clipped along the way, so levels can pass 1
 * until Normalize or Scale brings them down. Noise and the filters carry state from call to call,
 * so samples must go through them in order, with a separate instance for each signal.
 */
#include "dsp.h"

#include <algorithm>

namespace synth {

// Note 69 is 440 Hz and 12 notes double the frequency, so 57 gives 220 Hz. Fractions detune
// between notes.
double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A xorshift generator mapped to -1..1. The state must not be zero: shifts and xors would keep it
// there and the output would stay at -1.
float Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ / 4294967295.0 * 2.0 - 1.0);
}

void OnePole::SetCutoff(double hz, double rate) {
  // The share of the distance to the input covered per sample: 1000 Hz at a rate of 44100 gives
  // about 0.13.
  a_ = static_cast<float>(1.0 - std::exp(-2.0 * kPi * hz / rate));
}

float OnePole::Low(float x) {
  z_ += a_ * (x - z_);
  return z_;
}

void Svf::Set(double hz, double q, double rate) {
  // The cutoff is capped at a sixth of the rate, where the sine is 0.5 and f_ reaches 1.
  f_ = static_cast<float>(2.0 * std::sin(kPi * std::min(hz, rate / 6.0) / rate));
  damp_ = static_cast<float>(1.0 / std::max(0.5, q));
}

// The order counts: `low` takes the band of the previous sample, `high` uses the new `low`, and
// `band` then takes the new `high`.
void Svf::Process(float x) {
  low += f_ * band;
  high = x - low - damp_ * band;
  band += f_ * high;
}

// A correction for one sample step `dt` either side of a jump at phase 0, zero elsewhere. It
// smooths the edge to reduce aliasing; `t` must already be wrapped to 0..1.
float PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return static_cast<float>(t + t - t * t - 1.0);
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return static_cast<float>(t * t + t + t + 1.0);
  }
  return 0.0f;
}

float Saw(double phase, double dt) {
  const double t = phase - std::floor(phase);
  // At t = 0 the ramp gives -1 and the correction -1, so the result is 0, the middle of the jump.
  return static_cast<float>(2.0 * t - 1.0) - PolyBlep(t, dt);
}

float Square(double phase, double dt) {
  const double t = phase - std::floor(phase);
  float v = t < 0.5 ? 1.0f : -1.0f;
  v += PolyBlep(t, dt);
  // The falling edge sits half a cycle on, so the phase is shifted to put that edge at 0 and the
  // correction is subtracted.
  double t2 = t + 0.5;
  t2 -= std::floor(t2);
  v -= PolyBlep(t2, dt);
  return v;
}

float Adsr(double t, double held, double a, double d, double s, double r) {
  auto level = [&](double x) {
    if (x < a) return x / a;
    if (x < a + d) return 1.0 - (1.0 - s) * (x - a) / d;
    return s;
  };
  if (t < 0) return 0.0f;
  if (t < held) return static_cast<float>(level(t));
  const double release = t - held;
  if (release >= r) return 0.0f;
  return static_cast<float>(level(held) * (1.0 - release / r));
}

// data_ is sized from frames_, so frames_ must be declared before it in the class. 1.5 s at 44100
// gives 66150 frames and 132300 floats.
Stereo::Stereo(double seconds, int rate, bool wrap)
    : rate_(rate),
      frames_(static_cast<std::size_t>(std::llround(seconds * rate))),
      wrap_(wrap),
      data_(frames_ * 2, 0.0f) {}

// Past the end, a wrapping buffer folds the sample back to its start, so a loop keeps its note
// tails; otherwise it is dropped.
void Stereo::Add(std::size_t frame, float left, float right) {
  if (frame >= frames_) {
    if (!wrap_) return;
    frame %= frames_;
  }
  data_[frame * 2] += left;
  data_[frame * 2 + 1] += right;
}

void Stereo::Mix(const std::vector<float>& voice, double seconds, float gain, float pan) {
  // Equal-power panning: the centre gives an angle of 45 degrees and both sides the plain gain,
  // while a hard side gets about 1.41 times the gain and the other zero.
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
  const float gl = gain * static_cast<float>(std::cos(angle) * std::sqrt(2.0));
  const float gr = gain * static_cast<float>(std::sin(angle) * std::sqrt(2.0));
  const auto start = static_cast<std::size_t>(std::llround(seconds * rate_));
  for (std::size_t i = 0; i < voice.size(); ++i) Add(start + i, voice[i] * gl, voice[i] * gr);
}

float Stereo::Peak() const {
  float peak = 0.0f;
  for (float v : data_) peak = std::max(peak, std::fabs(v));
  return peak;
}

float Stereo::Rms() const {
  double sum = 0;
  for (float v : data_) sum += static_cast<double>(v) * v;
  return data_.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(data_.size())));
}

void Stereo::Scale(float g) {
  for (float& v : data_) v *= g;
}

void Stereo::Normalize(float peak) {
  // A silent buffer is left as it is, which avoids dividing by zero.
  const float p = Peak();
  if (p > 0.0f) Scale(peak / p);
}

std::vector<float> Stereo::Mono() const {
  std::vector<float> out(frames_);
  for (std::size_t i = 0; i < frames_; ++i) out[i] = 0.5f * (data_[i * 2] + data_[i * 2 + 1]);
  return out;
}

namespace {

class Comb {
 public:
  explicit Comb(std::size_t n) : buf_(n, 0.0f) {}
  float Process(float x, float feedback, float damp) {
    const float out = buf_[i_];
    // A low-pass inside the feedback loop, so high frequencies die away faster with more `damp`.
    store_ = out * (1.0f - damp) + store_ * damp;
    buf_[i_] = x + store_ * feedback;
    i_ = (i_ + 1) % buf_.size();
    return out;
  }

 private:
  std::vector<float> buf_;
  std::size_t i_ = 0;
  float store_ = 0.0f;
};

class AllPass {
 public:
  explicit AllPass(std::size_t n) : buf_(n, 0.0f) {}
  float Process(float x) {
    const float b = buf_[i_];
    const float out = b - x;
    buf_[i_] = x + b * 0.5f;
    i_ = (i_ + 1) % buf_.size();
    return out;
  }

 private:
  std::vector<float> buf_;
  std::size_t i_ = 0;
};

}  // namespace

void Reverb(Stereo& buffer, float wet, float roomSize, float damping, bool wrap) {
  // Delay lengths at 44.1 kHz, scaled for other rates; the right side is offset for width.
  const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  const int allpasses[] = {556, 441, 341, 225};
  const double scale = buffer.rate() / 44100.0;
  std::vector<Comb> cl, cr;
  std::vector<AllPass> al, ar;
  for (int n : combs) {
    cl.emplace_back(static_cast<std::size_t>(n * scale));
    cr.emplace_back(static_cast<std::size_t>((n + 23) * scale));
  }
  for (int n : allpasses) {
    al.emplace_back(static_cast<std::size_t>(n * scale));
    ar.emplace_back(static_cast<std::size_t>((n + 23) * scale));
  }
  // A roomSize of 0 to 1 gives 0.70 to 0.98. Feedback has to stay below 1 or the combs would grow
  // instead of decaying.
  const float feedback = 0.7f + 0.28f * roomSize;
  auto& d = buffer.data();
  const std::vector<float> dry = d;
  const std::size_t frames = buffer.frames();
  // For a loop, the first pass only fills the delay lines; the second writes, so the start already
  // carries the tail of the end.
  const int passes = wrap ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (std::size_t i = 0; i < frames; ++i) {
      const float in = (dry[i * 2] + dry[i * 2 + 1]) * 0.015f;
      float l = 0.0f, r = 0.0f;
      for (auto& c : cl) l += c.Process(in, feedback, damping);
      for (auto& c : cr) r += c.Process(in, feedback, damping);
      for (auto& a : al) l = a.Process(l);
      for (auto& a : ar) r = a.Process(r);
      if (pass == passes - 1) {
        d[i * 2] = dry[i * 2] + wet * l;
        d[i * 2 + 1] = dry[i * 2 + 1] + wet * r;
      }
    }
  }
}

}  // namespace synth
