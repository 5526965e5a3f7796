// skywheel_synth: renders the game's sound effects and music loops from code and writes them as
// OGG Vorbis. Everything is computed from fixed seeds and fixed note lists, so a run always
// writes the same files.
//
//   skywheel_synth <assets/Sounds>      writes Effects/*.ogg and Music/*.ogg under that folder
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dsp.h"
#include "ogg_writer.h"

namespace synth {
namespace {

constexpr int kRate = 44100;
using Voice = std::vector<float>;

// Silent buffer; a fraction of a sample is cut off. Make(0.25) gives 11025 samples.
Voice Make(double seconds) { return Voice(static_cast<std::size_t>(seconds * kRate), 0.0f); }
double At(std::size_t i) { return static_cast<double>(i) / kRate; }

// A sum of sine partials, each with its own exponential decay: chimes, bells, metal.
struct Partial {
  // `ratio` multiplies the voice's base frequency. `decay` is a rate per second, so 6 means
  // falling to 1/e in a sixth of a second.
  double ratio, amp, decay;
};
// The sum is not divided by the partials' total amplitude, so adding partials makes the voice
// louder; callers balance that with their mix gain.
Voice Partials(double hz, double seconds, const std::vector<Partial>& partials, double attack = 0.002) {
  Voice v = Make(seconds);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double t = At(i);
    double s = 0;
    for (const auto& p : partials) s += p.amp * std::exp(-p.decay * t) * std::sin(2 * kPi * hz * p.ratio * t);
    // Linear rise from zero. The comparison also keeps an attack of 0 from dividing by zero.
    const double a = t < attack ? t / attack : 1.0;
    // A short fade at the very end keeps a clipped tail from clicking.
    const double end = std::min(1.0, (seconds - t) / 0.01);
    v[i] = static_cast<float>(s * a * end);
  }
  return v;
}

// Plucked string / soft electric piano: harmonics that die faster the higher they are.
Voice Pluck(double hz, double seconds, double brightness = 1.0) {
  std::vector<Partial> p;
  for (int k = 1; k <= 8; ++k) {
    // Harmonics climb with k, so the first one too high ends the list. This keeps them well below
    // half the sample rate: at 1760 Hz the seventh would be 12320 Hz, so six remain.
    if (hz * k > 12000) break;
    // `brightness` scales the overtones and leaves the fundamental alone. The second harmonic
    // starts at about 0.33 times brightness; decay rates run from 4.7 for the first to 20.1 for
    // the eighth.
    p.push_back({double(k), std::pow(double(k), -1.6) * (k == 1 ? 1.0 : brightness), 2.5 + 2.2 * k});
  }
  return Partials(hz, seconds, p, 0.003);
}

// The upper ratios miss whole multiples slightly or clearly, which gives the metallic colour. They
// also fade sooner, leaving a nearly pure tone as the bell rings out.
Voice Bell(double hz, double seconds) {
  return Partials(hz, seconds,
                  {{1, 1.0, 1.6}, {2, 0.45, 2.6}, {3.01, 0.22, 4.2}, {4.17, 0.12, 6.0}, {5.43, 0.06, 9.0}},
                  0.004);
}

// Detuned saws through a gentle low-pass with a slow swell: pads.
Voice Pad(double hz, double held, double release, double cutoff, double attack) {
  // The release lies beyond `held`, so a pad held for a full bar overlaps the next one instead of
  // stopping at the bar line.
  Voice v = Make(held + release);
  const double detune[] = {-0.006, 0.0, 0.0065};
  // Spread starting phases keep the three saws from jumping together on the first sample.
  double phase[] = {0.0, 0.33, 0.71};
  OnePole lp1, lp2;
  lp1.SetCutoff(cutoff, kRate);
  lp2.SetCutoff(cutoff * 1.5, kRate);
  for (std::size_t i = 0; i < v.size(); ++i) {
    float s = 0;
    for (int k = 0; k < 3; ++k) {
      const double f = hz * (1.0 + detune[k]);
      // Phase counts cycles, so f / kRate is both the advance per sample and the step width the
      // band-limiting needs.
      s += Saw(phase[k], f / kRate);
      phase[k] += f / kRate;
    }
    const float env = Adsr(At(i), held, attack, 0.3, 0.8, release);
    // Two one-pole filters in series cut the highs more steeply than one. Dividing by three keeps
    // the stacked saws at the level of a single one.
    v[i] = lp2.Low(lp1.Low(s / 3.0f)) * env;
  }
  return v;
}

// A filtered saw over a sine that shares its phase, so the two stay locked together. The extra
// 0.08 s leaves room for the 0.06 s release.
Voice Bass(double hz, double held) {
  Voice v = Make(held + 0.08);
  double phase = 0;
  OnePole lp;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double t = At(i);
    // The cutoff drops from 1150 Hz towards 250 Hz, giving a plucked start; after 1/18 s it is
    // near 581 Hz.
    lp.SetCutoff(250 + 900 * std::exp(-t * 18), kRate);
    const float saw = Saw(phase, hz / kRate);
    const float sub = static_cast<float>(std::sin(2 * kPi * phase));
    phase += hz / kRate;
    v[i] = (lp.Low(saw) * 0.6f + sub * 0.5f) * Adsr(t, held, 0.004, 0.12, 0.6, 0.06);
  }
  return v;
}

// Two slightly detuned saws through a filter that opens with loudness. The buffer runs 0.25 s past
// `held` to contain the 0.22 s release.
Voice Brass(double hz, double held) {
  Voice v = Make(held + 0.25);
  double phase[2] = {0, 0.5};
  Svf f;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double t = At(i);
    // Vibrato sets in after 0.15 s and so is absent from short notes' attacks. It changes the
    // phase step, not the phase itself, so the waveform stays continuous when it starts.
    const double vib = t > 0.15 ? 1.0 + 0.004 * std::sin(2 * kPi * 5.5 * t) : 1.0;
    float s = 0;
    for (int k = 0; k < 2; ++k) {
      const double fr = hz * vib * (k ? 1.004 : 0.998);
      s += Saw(phase[k], fr / kRate);
      phase[k] += fr / kRate;
    }
    const float env = Adsr(t, held, 0.035, 0.15, 0.75, 0.22);
    // The filter must be set from this sample's envelope before Process runs. For a 440 Hz note
    // the cutoff goes from 660 Hz at silence to 4160 Hz at full level.
    f.Set(hz * 1.5 + 3500.0 * env, 0.9, kRate);
    f.Process(s * 0.5f);
    v[i] = f.low * env;
  }
  return v;
}

// Draws one noise value per sample from the caller's generator, so each note gets different
// breath, and reordering calls changes the sound of whatever uses that generator afterwards.
Voice Flute(double hz, double held, Noise& noise) {
  Voice v = Make(held + 0.35);
  double phase = 0;
  OnePole breath;
  breath.SetCutoff(2500, kRate);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double t = At(i);
    const double vib = 1.0 + (t > 0.25 ? 0.005 * std::sin(2 * kPi * 4.8 * t) : 0.0);
    phase += hz * vib / kRate;
    // All three harmonics derive from the one accumulated phase, so vibrato moves them together.
    const double s =
        std::sin(2 * kPi * phase) + 0.18 * std::sin(4 * kPi * phase) + 0.05 * std::sin(6 * kPi * phase);
    const float env = Adsr(t, held, 0.09, 0.2, 0.85, 0.35);
    v[i] = (static_cast<float>(s) + breath.Low(noise.Next()) * 0.12f) * env;
  }
  return v;
}

// A sine whose pitch falls from 140 Hz towards 45 Hz. Summing the phase step by step is what keeps
// the sweep smooth; the 2 ms ramp softens the onset.
Voice Kick(double gain = 1.0) {
  Voice v = Make(0.35);
  double phase = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double t = At(i);
    phase += (45 + 95 * std::exp(-t * 30)) / kRate;
    v[i] = static_cast<float>(gain * std::sin(2 * kPi * phase) * std::exp(-t * 9) * std::min(1.0, t / 0.002));
  }
  return v;
}

// Noise around 1900 Hz for the wires, plus a 185 Hz tone for the drum body that dies sooner than
// the noise.
Voice Snare(Noise& noise) {
  Voice v = Make(0.25);
  Svf f;
  f.Set(1900, 0.8, kRate);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double t = At(i);
    f.Process(noise.Next());
    const double tone = std::sin(2 * kPi * 185 * t) * std::exp(-t * 30);
    v[i] = static_cast<float>(f.band * 0.9 * std::exp(-t * 22) + tone * 0.5);
  }
  return v;
}

// Here `decay` is a time in seconds, not a rate as in Partial: 0.02 gives a tight tick and 0.05 a
// more open one.
Voice Hat(Noise& noise, double decay) {
  Voice v = Make(0.12);
  OnePole lp;
  lp.SetCutoff(7000, kRate);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double t = At(i);
    v[i] = static_cast<float>(lp.High(noise.Next()) * std::exp(-t / decay));
  }
  return v;
}

// --- effects ---

Stereo Coin() {
  // Long enough for both chimes: the second ends at 0.07 + 0.62 = 0.69 s.
  Stereo out(0.7, kRate, false);
  const std::vector<Partial> chime = {{1, 1.0, 6}, {2, 0.3, 9}, {3, 0.12, 14}, {4.2, 0.06, 22}};
  out.Mix(Partials(MidiToHz(88), 0.6, chime), 0.0, 0.55f, 0);   // E6
  out.Mix(Partials(MidiToHz(95), 0.62, chime), 0.07, 0.8f, 0);  // B6
  return out;
}

Stereo TakeRevive() {
  Stereo out(1.3, kRate, false);
  const int notes[] = {72, 76, 79, 84, 88};  // C major, upwards
  // Notes start 60 ms apart and gain rises from 0.45 to 0.65. The last bell ends at 0.24 + 0.9 =
  // 1.14 s, leaving some room for the reverb tail.
  for (int i = 0; i < 5; ++i) out.Mix(Bell(MidiToHz(notes[i]), 0.9), 0.06 * i, 0.45f + 0.05f * i, 0);
  // A soft rising sweep under the arpeggio.
  Voice sweep = Make(0.45);
  double phase = 0;
  for (std::size_t i = 0; i < sweep.size(); ++i) {
    const double t = At(i);
    phase += (350 + 900 * t / 0.45) / kRate;
    // The half-sine window is zero at both ends, so the sweep from 350 to 1250 Hz needs no
    // separate fades.
    sweep[i] = static_cast<float>(std::sin(2 * kPi * phase) * std::sin(kPi * t / 0.45) * 0.25);
  }
  out.Mix(sweep, 0.0, 1.0f, 0);
  // Reverb works on the whole buffer in place, so it comes after the last Mix.
  Reverb(out, 0.35f, 0.4f, 0.4f, false);
  return out;
}

// A bicycle brake: a soft rubbery rasp that falls in pitch, with a faint squeal on top.
Stereo Brake() {
  Stereo out(0.75, kRate, false);
  Noise noise(7);
  Voice v = Make(0.6);
  Svf f;
  OnePole soften;
  soften.SetCutoff(3200, kRate);
  double phase = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double t = At(i);
    // Progress through the voice, 0 to 1. It lowers the rasp from 2100 to 1200 Hz and the squeal
    // from 1700 to 1300 Hz together.
    const double u = t / 0.6;
    f.Set(2100 - 900 * u, 4.0, kRate);
    f.Process(noise.Next());
    const double squealHz = (1700 - 400 * u) * (1 + 0.008 * std::sin(2 * kPi * 7 * t));
    phase += squealHz / kRate;
    // Held time plus release, 0.45 + 0.15, fills the 0.6 s voice exactly; change them together.
    const float env = Adsr(t, 0.45, 0.02, 0.12, 0.65, 0.15);
    v[i] = soften.Low(static_cast<float>((f.band * 0.8 + std::sin(2 * kPi * phase) * 0.12) * env));
  }
  out.Mix(v, 0.0, 1.0f, 0);
  return out;
}

// A thump falling from 145 Hz towards 50 Hz, with low-passed noise that dies about three times as
// fast, so the grit marks just the moment of impact.
Stereo HitRoad() {
  Stereo out(0.4, kRate, false);
  Noise noise(11);
  Voice v = Make(0.35);
  double phase = 0;
  OnePole lp;
  lp.SetCutoff(900, kRate);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double t = At(i);
    phase += (50 + 95 * std::exp(-t * 25)) / kRate;
    const double thump = std::sin(2 * kPi * phase) * std::exp(-t * 11);
    const double grit = lp.Low(noise.Next()) * std::exp(-t * 35);
    v[i] = static_cast<float>((thump + grit * 1.2) * std::min(1.0, t / 0.001));
  }
  out.Mix(v, 0.0, 1.0f, 0);
  return out;
}

// Three layers start together: ringing metal partials, an 80 ms burst of high-passed noise for the
// crack, and a kick for weight.
Stereo HitObstacle() {
  Stereo out(0.9, kRate, false);
  out.Mix(
      Partials(220, 0.85, {{1, 1.0, 4}, {2.32, 0.7, 6}, {3.73, 0.5, 8}, {5.12, 0.35, 11}, {6.9, 0.2, 15}}), 0,
      0.5f, 0);
  Noise noise(13);
  Voice hit = Make(0.08);
  OnePole hp;
  hp.SetCutoff(1500, kRate);
  for (std::size_t i = 0; i < hit.size(); ++i)
    hit[i] = hp.High(noise.Next()) * static_cast<float>(std::exp(-At(i) * 60));
  out.Mix(hit, 0, 0.7f, 0);
  out.Mix(Kick(0.8), 0, 0.6f, 0);
  return out;
}

// Three quick strikes 50 ms apart. Each is 1.2% of the base pitch higher than the one before and
// half as loud: gains 0.5, 0.25, 0.125.
Stereo HitRailing() {
  Stereo out(0.55, kRate, false);
  const double base = 1150;
  for (int k = 0; k < 3; ++k) {
    const double detune = 1.0 + 0.012 * k;
    out.Mix(Partials(base * detune, 0.4, {{1, 1.0, 10}, {2.71, 0.5, 16}, {4.53, 0.25, 24}}), 0.05 * k,
            0.5f / static_cast<float>(1 << k), 0);
  }
  return out;
}

Stereo WinSound() {
  Stereo out(3.0, kRate, false);
  // `at` and `held` are seconds here, unlike Note below, which counts in beats.
  struct N {
    double at, held;
    int note;
    float gain;
  };
  // G4 C5 E5 G5 ... E5 G5, then a held C major chord.
  const N line[] = {{0.00, 0.12, 67, 0.5f},  {0.15, 0.12, 72, 0.5f},  {0.30, 0.12, 76, 0.5f},
                    {0.45, 0.40, 79, 0.55f}, {0.95, 0.10, 76, 0.45f}, {1.08, 0.10, 79, 0.45f},
                    {1.22, 0.85, 84, 0.55f}, {1.22, 0.85, 79, 0.35f}, {1.22, 0.85, 76, 0.35f},
                    {1.22, 0.85, 72, 0.35f}};
  // The closing chord ends at 1.22 + 0.85 + 0.25 = 2.32 s, so the 3 s buffer keeps almost 0.7 s
  // for the reverb.
  for (const auto& n : line) out.Mix(Brass(MidiToHz(n.note), n.held), n.at, n.gain, 0);
  out.Mix(Kick(), 1.22, 0.5f, 0);
  Reverb(out, 0.3f, 0.55f, 0.35f, false);
  return out;
}

// --- music ---

struct Note {
  // Start and length in beats, counted from the start of the tune; the code that plays it adds the
  // bar offset and converts to seconds.
  double beat, beats;
  int note;
};

// Bright and bouncy: C major at 120 bpm, 16 bars.
Stereo TitleScreen1() {
  const double beat = 0.5;
  const int bars = 16;
  // 16 bars of 4 beats at 0.5 s make 32 s. Wrapping carries the ring of the last bar's notes into
  // the first bar.
  Stereo out(bars * 4 * beat, kRate, true);
  // One generator serves all the drums, so successive hits differ. Adding or reordering a drum
  // call changes the noise in the later ones.
  Noise noise(21);
  const int roots[] = {48, 45, 41, 43};  // C Am F G
  const std::vector<std::vector<int>> chords = {{64, 67, 72}, {64, 69, 72}, {65, 69, 72}, {62, 67, 71}};
  for (int bar = 0; bar < bars; ++bar) {
    // Picks the bar's entry in both `roots` and `chords`; the two tables must stay in step.
    const int c = bar % 4;
    const double t0 = bar * 4 * beat;
    for (int e = 0; e < 8; ++e) {  // eighth-note bass, octave on the off-beats
      // In a C bar this alternates 36 and 48.
      const int n = roots[c] - 12 + (e % 2 ? 12 : 0);
      out.Mix(Bass(MidiToHz(n), beat * 0.42), t0 + e * beat / 2, 0.42f, 0);
    }
    for (int b = 0; b < 4; ++b) {  // off-beat chord stabs
      for (int n : chords[c]) out.Mix(Pluck(MidiToHz(n), 0.3, 0.7), t0 + (b + 0.5) * beat, 0.13f, 0.25f);
    }
    for (int b = 0; b < 4; ++b) {
      // Kick on the first and third beats, snare on the second and fourth, with a longer hat
      // between beats.
      if (b % 2 == 0) out.Mix(Kick(), t0 + b * beat, 0.55f, 0);
      if (b % 2 == 1) out.Mix(Snare(noise), t0 + b * beat, 0.32f, 0.05f);
      out.Mix(Hat(noise, 0.02), t0 + b * beat, 0.10f, -0.3f);
      out.Mix(Hat(noise, 0.05), t0 + (b + 0.5) * beat, 0.14f, -0.3f);
    }
    // An extra kick on the last off-beat of every fourth bar leads into the next round of chords.
    if (bar % 4 == 3) out.Mix(Kick(), t0 + 3.5 * beat, 0.35f, 0);
  }
  const std::vector<Note> a = {{0, 1, 76},   {1, .5, 79},    {1.5, .5, 76}, {2, 1, 72},  {3, 1, 74},
                               {4, 1.5, 76}, {5.5, .5, 72},  {6, 1, 69},    {7, 1, 72},  {8, 1, 77},
                               {9, .5, 81},  {9.5, .5, 79},  {10, 1, 77},   {11, 1, 76}, {12, 1, 74},
                               {13, .5, 76}, {13.5, .5, 74}, {14, 1, 71},   {15, 1, 67}};
  const std::vector<Note> b = {{0, .5, 79},   {.5, .5, 81},  {1, .5, 79},    {1.5, .5, 76}, {2, 1.5, 72},
                               {3.5, .5, 76}, {4, 1, 81},    {5, .5, 79},    {5.5, .5, 76}, {6, 1, 72},
                               {7, 1, 76},    {8, .5, 77},   {8.5, .5, 79},  {9, 1, 81},    {10, 1, 84},
                               {11, 1, 81},   {12, 1.5, 83}, {13.5, .5, 81}, {14, 1, 79},   {15, 1, 74}};
  // Places a tune at a given bar. Notes get 0.35 s beyond their written length to ring into the
  // next. With startBar 4, a note at beat 1.5 starts at 8 + 0.75 = 8.75 s.
  auto melody = [&](const std::vector<Note>& notes, int startBar, int transpose, float gain, float pan) {
    for (const auto& n : notes) {
      out.Mix(Pluck(MidiToHz(n.note + transpose), n.beats * beat + 0.35, 1.2),
              startBar * 4 * beat + n.beat * beat, gain, pan);
    }
  };
  // Each tune spans 16 beats, or four bars, so these starts fill bars 4 to 15 without gaps and
  // leave the first four bars as an introduction.
  melody(a, 4, 0, 0.34f, -0.1f);
  melody(b, 8, 0, 0.34f, -0.1f);
  melody(a, 12, 0, 0.30f, -0.1f);
  melody(a, 12, 12, 0.12f, 0.4f);  // sparkle an octave up on the last pass
  Reverb(out, 0.22f, 0.45f, 0.4f, true);
  return out;
}

// Dreamy and slow: A minor at 90 bpm, 12 bars of pads, bells and a flute.
Stereo TitleScreen2() {
  const double beat = 60.0 / 90.0;
  const int bars = 12;
  // 12 bars of 4 beats at two thirds of a second, again 32 s.
  Stereo out(bars * 4 * beat, kRate, true);
  Noise noise(34);
  const std::vector<std::vector<int>> pads = {
      {57, 64, 67, 71, 72}, {53, 60, 64, 69}, {48, 55, 59, 64}, {52, 59, 62, 67}};
  const int roots[] = {45, 41, 48, 40};  // Am9 Fmaj7 Cmaj7 Em7
  const std::vector<std::vector<int>> arps = {{69, 76, 83, 84, 88, 84, 83, 76},
                                              {65, 72, 76, 81, 84, 81, 76, 72},
                                              {60, 67, 71, 76, 79, 76, 71, 67},
                                              {64, 71, 74, 79, 83, 79, 74, 71}};
  for (int bar = 0; bar < bars; ++bar) {
    const int c = bar % 4;
    const double t0 = bar * 4 * beat;
    // Panning by odd or even note number spreads a chord over both sides: in the second one 53 and
    // 69 go one way, 60 and 64 the other.
    for (int n : pads[c])
      out.Mix(Pad(MidiToHz(n), 4 * beat, 1.2, 1400, 0.6), t0, 0.10f, (n % 2 ? 0.3f : -0.3f));
    // The root an octave down, centred and filtered at 300 Hz so it supports the chord without
    // muddying it.
    out.Mix(Pad(MidiToHz(roots[c] - 12), 4 * beat, 0.8, 300, 0.3), t0, 0.22f, 0);
    for (int e = 0; e < 8; ++e) {
      // Bells are a third of a second apart but ring for 1.6 s, so several overlap. They alternate
      // sides and get louder from bar 4, where the kick and flute enter.
      out.Mix(Bell(MidiToHz(arps[c][e]), 1.6), t0 + e * beat / 2, bar < 4 ? 0.07f : 0.09f,
              e % 2 ? 0.45f : -0.45f);
      out.Mix(Hat(noise, 0.03), t0 + e * beat / 2 + beat / 4, 0.035f, 0.5f);
    }
    if (bar >= 4) out.Mix(Kick(0.7), t0, 0.25f, 0);
  }
  const std::vector<Note> tune = {
      {0, 2, 76},  {2, 1, 79},  {3, 1, 76},  {4, 3, 72},  {7, 1, 69},  {8, 1, 67},  {9, 1, 71},  {10, 1, 72},
      {11, 1, 76}, {12, 2, 74}, {14, 2, 71}, {16, 2, 81}, {18, 1, 79}, {19, 1, 76}, {20, 2, 77}, {22, 1, 76},
      {23, 1, 72}, {24, 1, 76}, {25, 1, 74}, {26, 1, 72}, {27, 1, 71}, {28, 2, 71}, {30, 2, 76}};
  for (const auto& n : tune) {
    // The tune is offset by 16 beats, so its 32 beats cover bars 4 to 11. Playing 92% of each
    // length separates the notes slightly. Breath noise continues from where the hats left the
    // generator.
    out.Mix(Flute(MidiToHz(n.note), n.beats * beat * 0.92, noise), (16 + n.beat) * beat, 0.2f, 0.1f);
  }
  Reverb(out, 0.38f, 0.7f, 0.3f, true);
  return out;
}

// One output file: where it goes, how to render it, and its loudness limits. `stereo` also selects
// the encoding quality in main.
struct Job {
  const char* folder;
  const char* name;
  std::function<Stereo()> render;
  bool stereo;
  float peak;
  float rms;  // 0: peak only
};

}  // namespace
}  // namespace synth

// Renders and writes the jobs in order. A wrong argument count returns 2; the first failed write
// returns 1, leaving files from earlier jobs in place.
int main(int argc, char** argv) {
  using namespace synth;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <assets/Sounds folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  // Effects peak near full scale; the music is rendered quieter so it sits under them.
  const Job jobs[] = {
      {"Effects", "Coin", Coin, false, 0.8f, 0},
      {"Effects", "TakeRevive", TakeRevive, false, 0.75f, 0},
      {"Effects", "Brake", Brake, false, 0.6f, 0},
      {"Effects", "hit_road", HitRoad, false, 0.8f, 0},
      {"Effects", "hit_obstacle", HitObstacle, false, 0.8f, 0},
      {"Effects", "hit_railing", HitRailing, false, 0.65f, 0},
      {"Effects", "WinSound", WinSound, false, 0.8f, 0},
      // Both loops equally loud on average, whatever their peaks.
      {"Music", "TitleScreen1", TitleScreen1, true, 0.5f, 0.075f},
      {"Music", "TitleScreen2", TitleScreen2, true, 0.5f, 0.075f},
  };
  for (const auto& job : jobs) {
    // The writer opens files but creates no folders, so this has to come first. An existing folder
    // is fine.
    std::filesystem::create_directories(root / job.folder);
    Stereo sound = job.render();
    sound.Normalize(job.peak);
    // Runs after Normalize and can just turn the sound down, so the peak limit still holds. A loop
    // with peak 0.5 and RMS 0.15 is halved to 0.25 and 0.075.
    if (job.rms > 0 && sound.Rms() > job.rms) sound.Scale(job.rms / sound.Rms());
    // Averaging the sides cannot raise the peak set above, though it can lower it where they
    // differ.
    std::vector<float> samples = job.stereo ? sound.data() : sound.Mono();
    const auto path = (root / job.folder / (std::string(job.name) + ".ogg")).string();
    std::string error;
    // The channel count must match the layout chosen above, since the writer uses it to split the
    // samples into frames.
    if (!WriteOggVorbis(path, samples, job.stereo ? 2 : 1, kRate, job.stereo ? 0.2f : 0.4f, job.name,
                        error)) {
      std::fprintf(stderr, "%s: %s\n", job.name, error.c_str());
      return 1;
    }
    std::printf("%s (%.2f s)\n", path.c_str(), static_cast<double>(sound.frames()) / kRate);
  }
  return 0;
}
