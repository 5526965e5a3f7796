#pragma once
// Small, deterministic building blocks for the game's sounds: oscillators, envelopes, filters,
// noise from a seeded generator, a stereo buffer that can wrap (for seamless loops) and a reverb.
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr double kPi = 3.14159265358979323846;

double MidiToHz(double note);

// xorshift: the same seed gives the same noise on every machine.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  float Next();  // -1 .. 1
 private:
  std::uint32_t state_;
};

// One-pole low-pass; High() is the input minus the low-passed part.
class OnePole {
 public:
  void SetCutoff(double hz, double rate);
  float Low(float x);
  float High(float x) { return x - Low(x); }

 private:
  float a_ = 1.0f;
  float z_ = 0.0f;
};

// Chamberlin state-variable filter (low and band outputs).
class Svf {
 public:
  void Set(double hz, double q, double rate);
  void Process(float x);
  float low = 0, band = 0, high = 0;

 private:
  float f_ = 0.1f, damp_ = 1.0f;
};

// Band-limited saw and square (polyBLEP), phase in cycles.
float PolyBlep(double t, double dt);
float Saw(double phase, double dt);
float Square(double phase, double dt);

// Attack-decay-sustain-release amplitude at `t` seconds for a note held `held` seconds.
float Adsr(double t, double held, double a, double d, double s, double r);

// Interleaved stereo float. When `wrap` is set, writes past the end continue at the start: a
// loop rendered this way has its tails at its head, so it joins without a seam.
class Stereo {
 public:
  Stereo(double seconds, int rate, bool wrap);
  int rate() const { return rate_; }
  std::size_t frames() const { return frames_; }
  void Add(std::size_t frame, float left, float right);
  // Mixes a mono voice starting at `seconds`, panned (-1 .. 1, constant power).
  void Mix(const std::vector<float>& voice, double seconds, float gain, float pan);
  std::vector<float>& data() { return data_; }
  const std::vector<float>& data() const { return data_; }
  float Peak() const;
  float Rms() const;
  void Scale(float g);
  // Scales so the loudest sample is `peak`.
  void Normalize(float peak);
  std::vector<float> Mono() const;  // average of both sides

 private:
  int rate_;
  std::size_t frames_;
  bool wrap_;
  std::vector<float> data_;
};

// A small plate-like reverb (parallel combs into series all-passes per side). With `wrap`, the
// input is run twice and the second pass kept, so the loop's own tail feeds its start.
void Reverb(Stereo& buffer, float wet, float roomSize, float damping, bool wrap);

}  // namespace synth
