/*
 * Reads animation clips from JSON, writes them back, and poses a tree of objects from them.
 * Reading goes from the clip's fields down to its curve entries, whose keys are handed on as JSON
 * to AnimationCurve::FromJson. A ClipBinding looks up the clip's paths under a root object once,
 * when it is built, and groups the curves by object. Sample then turns play time into clip time,
 * evaluates the curves and sets the transforms.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "engine/content/data_type.h"
#include "engine/content/json_convert.h"
#include "engine/core/scene_object.h"
#include "engine/math/euler.h"

namespace engine {

using nlohmann::json;

// Looping takes the remainder, so with length 2 a time of 5 gives 1, and a time of exactly 2 gives
// 0, not the end. fmod keeps the sign of its input, so -0.5 stays -0.5 and is lifted to 1.5. The
// early return keeps a zero length from becoming the divisor.
float AnimationClip::ClipTime(float time) const {
  if (length <= 0) return 0;
  if (loop) {
    const float t = std::fmod(time, length);
    return t < 0 ? t + length : t;
  }
  return std::clamp(time, 0.0f, length);
}

namespace {
// Takes exactly one letter after the first dot: "localScale.y" gives Scale and axis 1. Use the
// outputs only on true, as the axis is set before the base name is checked.
bool ParseProperty(const std::string& text, ClipProperty& property, int& axis) {
  const auto dot = text.find('.');
  if (dot == std::string::npos || dot + 2 != text.size()) return false;
  const std::string base = text.substr(0, dot);
  const char a = text[dot + 1];
  if (a < 'x' || a > 'z') return false;
  axis = a - 'x';
  if (base == "localPosition")
    property = ClipProperty::Position;
  else if (base == "localRotation" || base == "localEulerAngles")
    property = ClipProperty::Rotation;
  else if (base == "localScale")
    property = ClipProperty::Scale;
  else
    return false;
  return true;
}
// Rotation comes out as localRotation even for a curve that was read as localEulerAngles.
const char* PropertyName(ClipProperty p) {
  switch (p) {
    case ClipProperty::Position:
      return "localPosition";
    case ClipProperty::Rotation:
      return "localRotation";
    case ClipProperty::Scale:
      return "localScale";
  }
  return "localPosition";
}
}  // namespace

namespace {

// One curve of a clip as the file writes it: the object path, the animated channel and its keys.
struct CurveEntry {
  std::string path;
  ClipProperty property = ClipProperty::Position;
  int axis = 0;
  json keys;  // the curve's own format, read by AnimationCurve::FromJson
};

bool ReadChannel(const json& j, CurveEntry& out, std::string& error) {
  if (!j.is_string() || !ParseProperty(j.get<std::string>(), out.property, out.axis)) {
    error = "expected localPosition, localRotation or localScale with .x, .y or .z";
    return false;
  }
  return true;
}

// The file keeps "keys" and "tangents" beside the path and property, so both are gathered into
// e.keys, an object the curve reader can take by itself.
bool ReadClipCurve(const json& j, ClipCurve& out, std::string& error) {
  static const DataType<CurveEntry> entry =
      DataType<CurveEntry>("clip curve", "expected an object")
          .Field("path", &CurveEntry::path)
          .Key("property", ReadChannel)
          .Key("keys", [](const json& v, CurveEntry& e, std::string&) { return e.keys["keys"] = v, true; })
          .Key("tangents", [](const json& v, CurveEntry& e, std::string&) { return e.keys["tangents"] = v, true; })
          .Required("property", "expected localPosition, localRotation or localScale with .x, .y or .z");
  CurveEntry e;
  e.keys = json::object();
  if (!entry.Read(j, e, error)) return false;
  if (!e.keys.contains("keys")) e.keys["keys"] = nullptr;
  ClipCurve curve;
  if (!AnimationCurve::FromJson(e.keys, curve.curve, error)) return false;
  curve.path = std::move(e.path);
  curve.property = e.property;
  curve.axis = e.axis;
  out = std::move(curve);
  return true;
}

bool ReadCurves(const json& j, std::vector<ClipCurve>& out, std::string& error) {
  return ReadList<ClipCurve>(j, out, ReadClipCurve, error);
}

bool ReadLength(const json& j, float& out, std::string& error) {
  if (!json_value::ReadFloat(j, out, error) || out < 0) {
    error = "expected a number of seconds, 0 or more";
    return false;
  }
  return true;
}

}  // namespace

bool AnimationClip::FromJson(const json& j, AnimationClip& out, std::string& error) {
  static const DataType<AnimationClip> file = DataType<AnimationClip>("AnimationClip", "expected a clip object")
                                                  .Field("name", &AnimationClip::name)
                                                  .Field<float>("length", &AnimationClip::length, ReadLength)
                                                  .Field("loop", &AnimationClip::loop)
                                                  .Field<std::vector<ClipCurve>>("curves", &AnimationClip::curves, ReadCurves)
                                                  .Skip("asset");
  AnimationClip clip;
  if (!file.Read(j, clip, error)) return false;
  // Without a length, the clip lasts until its last key.
  if (!j.contains("length")) {
    // The member starts at 1, which would hide shorter clips, so it is cleared first. Last keys at
    // 0.5 and 1.25 give 1.25; no curves give 0.
    clip.length = 0;
    for (const auto& c : clip.curves) clip.length = std::max(clip.length, c.curve.endTime());
  }
  out = std::move(clip);
  return true;
}

json AnimationClip::ToJson() const {
  json curvesJson = json::array();
  for (const auto& c : curves) {
    json cj = c.curve.ToJson();
    cj["path"] = c.path;
    // The axis must be 0 to 2 here: 'x' + 2 is 'z'.
    cj["property"] = std::string(PropertyName(c.property)) + "." + static_cast<char>('x' + c.axis);
    curvesJson.push_back(cj);
  }
  return json{
      {"asset", "AnimationClip"}, {"name", name}, {"length", length}, {"loop", loop}, {"curves", curvesJson}};
}

// Targets hold pointers into clip->curves. They stay valid because clip_ shares ownership of the
// clip for as long as the binding lives.
ClipBinding::ClipBinding(const AnimationClipPtr& clip, SceneObject& root) : clip_(clip) {
  if (!clip) return;
  std::map<std::string, std::size_t> byPath;
  for (const auto& c : clip->curves) {
    auto it = byPath.find(c.path);
    if (it == byPath.end()) {
      SceneObject* o = root.FindChild(c.path);
      if (!o) {
        missing_.push_back(c.path);
        // SIZE_MAX marks a path already known to be missing, so its later curves are skipped and
        // it is listed once.
        byPath[c.path] = SIZE_MAX;
        continue;
      }
      Transform& t = o->transform();
      targets_.push_back({Ref<Transform>(&t), t.localPosition(), t.localEulerAngles(), t.localScale(), {}});
      it = byPath.emplace(c.path, targets_.size() - 1).first;
    }
    if (it->second != SIZE_MAX) targets_[it->second].curves.push_back(&c);
  }
}

void ClipBinding::Sample(float time) const {
  if (!clip_) return;
  const float t = clip_->ClipTime(time);
  for (const auto& target : targets_) {
    Transform* tr = target.transform.get();
    if (!tr) continue;
    // Start from the values captured at binding, not from the last pose: with a curve on
    // localRotation.z alone, x and y keep their captured angles.
    glm::vec3 p = target.position, e = target.euler, s = target.scale;
    bool moved = false, turned = false, scaled = false;
    for (const ClipCurve* c : target.curves) {
      const float v = c->curve.Evaluate(t);
      switch (c->property) {
        case ClipProperty::Position:
          p[c->axis] = v;
          moved = true;
          break;
        case ClipProperty::Rotation:
          e[c->axis] = v;
          turned = true;
          break;
        case ClipProperty::Scale:
          s[c->axis] = v;
          scaled = true;
          break;
      }
    }
    // Properties without a curve are not written, so other code can go on moving them.
    if (moved) tr->SetLocalPosition(p);
    if (turned) tr->SetLocalRotation(EulerDegrees(e));
    if (scaled) tr->SetLocalScale(s);
  }
}

}  // namespace engine
