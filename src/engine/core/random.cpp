/*
 * Draws numbers from the current engine's generator, so all callers advance one shared sequence.
 */
#include "engine/core/random.h"

#include "engine/core/engine.h"

namespace engine {

void Random::InitState(std::uint32_t seed) { Engine::Current().random().Seed(seed); }

std::mt19937& Random::Generator() { return Engine::Current().random().generator(); }

float Random::Range(float min, float max) {
  if (max <= min) return min;
  // The distribution excludes its upper bound, so the bound moves one float up to let max itself
  // come out.
  std::uniform_real_distribution<float> d(min, std::nextafter(max, max + 1.0f));
  float v = d(Generator());
  return v > max ? max : v;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // This distribution includes both ends: Range(0, 3) draws 0, 1 or 2.
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(Generator());
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace engine
