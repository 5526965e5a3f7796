/*
 * Holds a curve as keys sorted by time and evaluates it with cubic Hermite segments between
 * neighbouring keys. The constructor and AddKey keep the order that Evaluate and MakeLinear depend
 * on. Keys come from the small factory functions or from JSON, where FromJson accepts a bare array
 * or an object that can also ask for linear tangents. ToJson writes a form that FromJson reads
 * back, infinite tangents included.
 */
#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>

#include "engine/content/data_type.h"
#include "engine/content/json_convert.h"

namespace engine {

using nlohmann::json;

// The sort is stable because keys at the same time form a jump: the first ends the segment before
// it and the last starts the one after.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

// Both facing tangents equal the slope, which makes the cubic a straight line: (0, 0) to (2, 4)
// gives 2. Equal times use 0 to avoid dividing by zero.
AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

// Flat tangents at both ends give a slow start and stop: from 0 to 10, a quarter of the way in
// time yields 1.5625.
AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
  // upper_bound puts the new key after existing ones at the same time, matching the order the
  // stable sort gives.
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  keys_.insert(at, key);
}

// Each key gets the slope to its neighbour on either side. Keys (0, 0), (1, 2), (3, 2) give the
// middle one 2 in and 0 out. The first in tangent and last out tangent stay as they were; Evaluate
// doesn't use them.
void AnimationCurve::MakeLinear() {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (i > 0) {
      const float dt = keys_[i].time - keys_[i - 1].time;
      keys_[i].inTangent = dt > 0 ? (keys_[i].value - keys_[i - 1].value) / dt : 0;
    }
    if (i + 1 < keys_.size()) {
      const float dt = keys_[i + 1].time - keys_[i].time;
      keys_[i].outTangent = dt > 0 ? (keys_[i + 1].value - keys_[i].value) / dt : 0;
    }
  }
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // Values are held outside the keys. These two returns also ensure that the search below finds a
  // key with another before it.
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key after `time`; keys at the same time make a jump.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // An infinite tangent on either side makes a step: the earlier value holds until the next key's
  // time is reached.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  // s runs from 0 to 1 across the segment while tangents are in value per unit of time, hence the
  // factor dt on both tangent terms below. With flat tangents, (0, 0) to (2, 4) at time 0.5 has s
  // = 0.25, h01 = 0.15625 and a result of 0.625.
  const float s = (time - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

namespace {

// Infinite tangents (steps) are written as text: JSON has no infinity.
bool ReadTangent(const json& j, float& out, std::string& error) {
  if (j.is_string() && (j == "inf" || j == "-inf")) {
    out = j == "inf" ? INFINITY : -INFINITY;
    return true;
  }
  return json_value::ReadFloat(j, out, error);
}

// A key is [time, value], [time, value, in, out] or {"time":..,"value":..,"inTangent":..,"outTangent":..}.
bool ReadKey(const json& j, Keyframe& out, std::string& error) {
  static const DataType<Keyframe> object = DataType<Keyframe>("Keyframe", "expected a key")
                                               .Field("time", &Keyframe::time)
                                               .Field("value", &Keyframe::value)
                                               .Field<float>("inTangent", &Keyframe::inTangent, ReadTangent)
                                               .Field<float>("outTangent", &Keyframe::outTangent, ReadTangent);
  if (j.is_array()) {
    if (j.size() != 2 && j.size() != 4) {
      error = "expected [time, value] or [time, value, in, out]";
      return false;
    }
    // The two-number form leaves both tangents at 0, so the curve eases at that key unless the
    // linear mode replaces them.
    float v[4] = {0, 0, 0, 0};
    for (std::size_t n = 0; n < j.size(); ++n) {
      std::string inner;
      if (!json_value::ReadFloat(j[n], v[n], inner)) {
        error = data_type::At(std::to_string(n), inner);
        return false;
      }
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
  }
  if (!object.Read(j, out, error)) return false;
  if (!j.contains("time") || !j.contains("value")) {
    error = "a key needs a time and a value";
    return false;
  }
  return true;
}

bool ReadKeys(const json& j, std::vector<Keyframe>& out, std::string& error) { return ReadList<Keyframe>(j, out, ReadKey, error); }

struct CurveFile {
  std::vector<Keyframe> keys;
  // Also applies to a bare array of keys, which has no place to name a mode.
  std::string tangents = "given";
};

bool ReadTangentMode(const json& j, std::string& out, std::string& error) {
  if (!j.is_string() || (j != "linear" && j != "given")) {
    error = "expected \"linear\" or \"given\"";
    return false;
  }
  out = j.get<std::string>();
  return true;
}

}  // namespace

bool AnimationCurve::FromJson(const json& j, AnimationCurve& out, std::string& error) {
  static const DataType<CurveFile> file = DataType<CurveFile>("AnimationCurve")
                                              .Field<std::vector<Keyframe>>("keys", &CurveFile::keys, ReadKeys)
                                              .Field<std::string>("tangents", &CurveFile::tangents, ReadTangentMode)
                                              .Skip("asset")
                                              .Required("keys", "missing");
  CurveFile curve;
  if (j.is_array()) {
    if (!ReadKeys(j, curve.keys, error)) return false;
  } else if (j.is_object()) {
    if (!file.Read(j, curve, error)) return false;
  } else {
    error = "expected an array of keys or {\"keys\": [...]}";
    return false;
  }
  out = AnimationCurve(std::move(curve.keys));
  // Must follow the constructor, since slopes are taken between neighbours in sorted order.
  if (curve.tangents == "linear") out.MakeLinear();
  return true;
}

json AnimationCurve::ToJson() const {
  json keys = json::array();
  for (const auto& k : keys_) {
    // One infinite tangent is enough to need the object form: ReadKey takes "inf" as text only
    // there, while array entries are read as plain numbers.
    if (std::isinf(k.inTangent) || std::isinf(k.outTangent)) {
      json o{{"time", k.time}, {"value", k.value}};
      o["inTangent"] = std::isinf(k.inTangent) ? json(k.inTangent > 0 ? "inf" : "-inf") : json(k.inTangent);
      o["outTangent"] =
          std::isinf(k.outTangent) ? json(k.outTangent > 0 ? "inf" : "-inf") : json(k.outTangent);
      keys.push_back(o);
    } else {
      keys.push_back(json::array({k.time, k.value, k.inTangent, k.outTangent}));
    }
  }
  return json{{"keys", keys}};
}

}  // namespace engine
