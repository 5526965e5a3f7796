#pragma once
// A curve of keys (time, value, in and out tangents): cubic Hermite between neighbouring keys,
// held at the first and last values outside them. An infinite tangent holds the left key's value
// until the next key (a step).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);
  // Flat tangents at both ends: slow in, slow out.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  // Keeps the keys in time order.
  void AddKey(const Keyframe& key);
  void AddKey(float time, float value) { AddKey({time, value, 0, 0}); }
  const std::vector<Keyframe>& keys() const { return keys_; }
  std::size_t length() const { return keys_.size(); }
  // Time of the first and last key (0 without keys).
  float startTime() const { return keys_.empty() ? 0 : keys_.front().time; }
  float endTime() const { return keys_.empty() ? 0 : keys_.back().time; }
  // Sets every tangent to the slope towards its neighbours (straight lines between keys).
  void MakeLinear();

  // {"keys": [[t, v], [t, v, in, out], {"time":..,"value":..,"inTangent":..,"outTangent":..}],
  //  "tangents": "linear"} or just the array of keys. False with the fault in `error`.
  static bool FromJson(const nlohmann::json& j, AnimationCurve& out, std::string& error);
  nlohmann::json ToJson() const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
