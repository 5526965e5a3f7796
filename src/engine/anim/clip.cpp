#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "engine/content/json_convert.h"
#include "engine/core/scene_object.h"
#include "engine/math/euler.h"

namespace engine {

using nlohmann::json;

float AnimationClip::ClipTime(float time) const {
  if (length <= 0) return 0;
  if (loop) {
    const float t = std::fmod(time, length);
    return t < 0 ? t + length : t;
  }
  return std::clamp(time, 0.0f, length);
}

namespace {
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

bool AnimationClip::FromJson(const json& j, AnimationClip& out, std::string& error) {
  if (!j.is_object()) {
    error = "expected a clip object";
    return false;
  }
  AnimationClip clip;
  bool lengthGiven = false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    std::string inner;
    if (key == "asset") continue;
    if (key == "name") {
      if (!it->is_string()) {
        error = "/name: expected a text";
        return false;
      }
      clip.name = it->get<std::string>();
    } else if (key == "length") {
      if (!json_value::ReadFloat(*it, clip.length, inner) || clip.length < 0) {
        error = "/length: expected a number of seconds, 0 or more";
        return false;
      }
      lengthGiven = true;
    } else if (key == "loop") {
      if (!it->is_boolean()) {
        error = "/loop: expected true or false";
        return false;
      }
      clip.loop = it->get<bool>();
    } else if (key == "curves") {
      if (!it->is_array()) {
        error = "/curves: expected an array";
        return false;
      }
      for (std::size_t i = 0; i < it->size(); ++i) {
        const json& c = (*it)[i];
        const std::string at = "/curves/" + std::to_string(i);
        if (!c.is_object()) {
          error = at + ": expected an object";
          return false;
        }
        ClipCurve curve;
        for (auto f = c.begin(); f != c.end(); ++f) {
          if (f.key() != "path" && f.key() != "property" && f.key() != "keys" && f.key() != "tangents") {
            error = at + "/" + f.key() + ": unknown key '" + f.key() + "'";
            return false;
          }
        }
        if (auto p = c.find("path"); p != c.end()) {
          if (!p->is_string()) {
            error = at + "/path: expected a text";
            return false;
          }
          curve.path = p->get<std::string>();
        }
        auto prop = c.find("property");
        if (prop == c.end() || !prop->is_string() ||
            !ParseProperty(prop->get<std::string>(), curve.property, curve.axis)) {
          error = at + "/property: expected localPosition, localRotation or localScale with .x, .y or .z";
          return false;
        }
        json keys = json::object();
        keys["keys"] = c.contains("keys") ? c["keys"] : json();
        if (c.contains("tangents")) keys["tangents"] = c["tangents"];
        if (!AnimationCurve::FromJson(keys, curve.curve, inner)) {
          error = at + (inner.front() == '/' ? inner : ": " + inner);
          return false;
        }
        clip.curves.push_back(std::move(curve));
      }
    } else {
      error = "/" + key + ": unknown key '" + key + "'";
      return false;
    }
  }
  if (!lengthGiven) {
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
    cj["property"] = std::string(PropertyName(c.property)) + "." + static_cast<char>('x' + c.axis);
    curvesJson.push_back(cj);
  }
  return json{
      {"asset", "AnimationClip"}, {"name", name}, {"length", length}, {"loop", loop}, {"curves", curvesJson}};
}

ClipBinding::ClipBinding(const AnimationClipPtr& clip, SceneObject& root) : clip_(clip) {
  if (!clip) return;
  std::map<std::string, std::size_t> byPath;
  for (const auto& c : clip->curves) {
    auto it = byPath.find(c.path);
    if (it == byPath.end()) {
      SceneObject* o = root.FindChild(c.path);
      if (!o) {
        missing_.push_back(c.path);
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
    if (moved) tr->SetLocalPosition(p);
    if (turned) tr->SetLocalRotation(EulerDegrees(e));
    if (scaled) tr->SetLocalScale(s);
  }
}

}  // namespace engine
