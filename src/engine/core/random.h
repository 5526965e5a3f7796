#pragma once
// One shared, seedable random generator, so a run with the same seed plays the same way.
#include <cstdint>
#include <random>

namespace engine {

class RandomState {
 public:
  explicit RandomState(std::uint32_t seed = 0) : engine_(seed) {}
  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  std::mt19937& generator() { return engine_; }

 private:
  std::mt19937 engine_;
};

class Random {
 public:
  static void InitState(std::uint32_t seed);
  // A float in [min, max] (both ends included).
  static float Range(float min, float max);
  // An integer in [min, max) — max excluded; min when max <= min.
  static int Range(int min, int max);
  // A float in [0, 1].
  static float Value();
  static std::mt19937& Generator();
};

}  // namespace engine
