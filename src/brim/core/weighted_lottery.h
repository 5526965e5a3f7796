#pragma once
// Draws items at random in proportion to their weights, with replacement; the same seed and the
// same list give the same sequence.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace Brim::Core {

class WeightedLottery {
 public:
  template <class T>
  static std::vector<T> GetList(std::vector<std::pair<float, T>>& tuples, int count, int seed = -1) {
    std::mt19937 seeded(static_cast<std::uint32_t>(seed));
    std::vector<T> result;
    if (tuples.empty()) {
      engine::Log::Warning("Lottery can't choose anything because tuples are empty.");
      return result;
    }
    if (count <= 0) return result;
    for (const auto& t : tuples) {
      if (!std::isfinite(t.first)) {
        // An infinite or NaN weight would make every draw miss and loop for ever.
        engine::Log::Error("Lottery can't choose anything because a weight is not a finite number.");
        return result;
      }
    }
    // Weights closer than 0.00001 compare equal.
    std::stable_sort(tuples.begin(), tuples.end(), [](const auto& a, const auto& b) {
      return static_cast<std::int64_t>((b.first - a.first) * 100000.0) < 0;
    });
    double sum = 0;
    bool anyPositive = false;
    for (const auto& t : tuples) {
      sum += t.first;
      anyPositive = anyPositive || t.first > 0;
    }
    if (!anyPositive) {
      // No draw could ever pick an item; refuse rather than loop for ever. (With a positive weight
      // and a sum <= 0, the heaviest item, sorted first, is drawn every time.)
      engine::Log::Error("Lottery can't choose anything because no weight is positive.");
      return result;
    }
    // A sum beyond float range would give an infinite draw that no item could take.
    const float upper = static_cast<float>(std::min(sum, static_cast<double>(FLT_MAX)));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    result.reserve(static_cast<std::size_t>(count));
    while (static_cast<int>(result.size()) < count) {
      double r = seed == -1 ? static_cast<double>(engine::Random::Range(0.0f, upper))
                            : unit(seeded) * sum;
      for (const auto& t : tuples) {
        if (t.first > r) {
          result.push_back(t.second);
          break;
        }
        r -= t.first;
      }
    }
    return result;
  }
};

}  // namespace Brim::Core
