#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>

#include "engine/content/json_convert.h"

namespace engine {

using nlohmann::json;

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  keys_.insert(at, key);
}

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
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key after `time`; keys at the same time make a jump.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float s = (time - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

bool AnimationCurve::FromJson(const json& j, AnimationCurve& out, std::string& error) {
  const json* keys = &j;
  bool linear = false;
  std::string prefix;
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() != "keys" && it.key() != "tangents" && it.key() != "asset") {
        error = "/" + it.key() + ": unknown key '" + it.key() + "'";
        return false;
      }
    }
    auto k = j.find("keys");
    if (k == j.end()) {
      error = "/keys: missing";
      return false;
    }
    keys = &*k;
    prefix = "/keys";
    if (auto t = j.find("tangents"); t != j.end()) {
      if (!t->is_string() || (*t != "linear" && *t != "given")) {
        error = "/tangents: expected \"linear\" or \"given\"";
        return false;
      }
      linear = *t == "linear";
    }
  }
  if (!keys->is_array()) {
    error = prefix + (prefix.empty() ? "" : ": ") + "expected an array of keys";
    if (prefix.empty()) error = "expected an array of keys or {\"keys\": [...]}";
    return false;
  }
  std::vector<Keyframe> list;
  for (std::size_t i = 0; i < keys->size(); ++i) {
    const json& k = (*keys)[i];
    const std::string at = prefix + "/" + std::to_string(i);
    Keyframe key;
    std::string inner;
    if (k.is_array()) {
      if (k.size() != 2 && k.size() != 4) {
        error = at + ": expected [time, value] or [time, value, in, out]";
        return false;
      }
      float v[4] = {0, 0, 0, 0};
      for (std::size_t n = 0; n < k.size(); ++n) {
        if (!json_value::ReadFloat(k[n], v[n], inner)) {
          error = at + "/" + std::to_string(n) + ": " + inner;
          return false;
        }
      }
      key = {v[0], v[1], v[2], v[3]};
    } else if (k.is_object()) {
      static const char* names[] = {"time", "value", "inTangent", "outTangent"};
      float* slots[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
      for (auto it = k.begin(); it != k.end(); ++it) {
        int index = -1;
        for (int n = 0; n < 4; ++n) {
          if (it.key() == names[n]) index = n;
        }
        if (index < 0) {
          error = at + "/" + it.key() + ": unknown key '" + it.key() + "'";
          return false;
        }
        // Infinite tangents (steps) are written as text, JSON has no infinity.
        if (index >= 2 && it->is_string() && (*it == "inf" || *it == "-inf")) {
          *slots[index] = *it == "inf" ? INFINITY : -INFINITY;
          continue;
        }
        if (!json_value::ReadFloat(*it, *slots[index], inner)) {
          error = at + "/" + it.key() + ": " + inner;
          return false;
        }
      }
      if (!k.contains("time") || !k.contains("value")) {
        error = at + ": a key needs a time and a value";
        return false;
      }
    } else {
      error = at + ": expected a key";
      return false;
    }
    list.push_back(key);
  }
  out = AnimationCurve(std::move(list));
  if (linear) out.MakeLinear();
  return true;
}

json AnimationCurve::ToJson() const {
  json keys = json::array();
  for (const auto& k : keys_) {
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
