#include "engine/anim/controller.h"

#include "engine/anim/anim_assets.h"
#include "engine/content/json_convert.h"

namespace engine {

using nlohmann::json;

int AnimatorController::FindState(const std::string& stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindParameter(const std::string& parameterName) const {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  }
  return -1;
}

namespace {

bool Keys(const json& j, std::initializer_list<const char*> allowed, const std::string& at,
          std::string& error) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) {
      error = at + "/" + it.key() + ": unknown key '" + it.key() + "'";
      return false;
    }
  }
  return true;
}

bool Text(const json& j, const char* key, const std::string& at, std::string& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) {
    error = at + "/" + key + ": expected a name";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

bool AnimatorController::FromJson(const json& j, AnimatorController& out, std::string& error) {
  if (!j.is_object()) {
    error = "expected a controller object";
    return false;
  }
  if (!Keys(j, {"asset", "name", "parameters", "states", "transitions", "defaultState"}, "", error))
    return false;
  AnimatorController c;
  if (j.contains("name") && j["name"].is_string()) c.name = j["name"].get<std::string>();
  std::string inner;
  if (auto ps = j.find("parameters"); ps != j.end()) {
    if (!ps->is_array()) {
      error = "/parameters: expected an array";
      return false;
    }
    for (std::size_t i = 0; i < ps->size(); ++i) {
      const json& p = (*ps)[i];
      const std::string at = "/parameters/" + std::to_string(i);
      if (!p.is_object()) {
        error = at + ": expected an object";
        return false;
      }
      if (!Keys(p, {"name", "type", "default"}, at, error)) return false;
      ControllerParameter param;
      std::string type;
      if (!Text(p, "name", at, param.name, error) || !Text(p, "type", at, type, error)) return false;
      if (type == "trigger")
        param.type = ParameterType::Trigger;
      else if (type == "bool")
        param.type = ParameterType::Bool;
      else if (type == "float")
        param.type = ParameterType::Float;
      else if (type == "int")
        param.type = ParameterType::Int;
      else {
        error = at + "/type: expected trigger, bool, float or int";
        return false;
      }
      if (auto d = p.find("default"); d != p.end()) {
        if (d->is_boolean()) {
          param.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
        } else if (!json_value::ReadFloat(*d, param.defaultValue, inner)) {
          error = at + "/default: " + inner;
          return false;
        }
      }
      if (c.FindParameter(param.name) >= 0) {
        error = at + "/name: parameter '" + param.name + "' is declared twice";
        return false;
      }
      c.parameters.push_back(param);
    }
  }
  auto ss = j.find("states");
  if (ss == j.end() || !ss->is_array() || ss->empty()) {
    error = "/states: expected an array of at least one state";
    return false;
  }
  for (std::size_t i = 0; i < ss->size(); ++i) {
    const json& s = (*ss)[i];
    const std::string at = "/states/" + std::to_string(i);
    if (!s.is_object()) {
      error = at + ": expected an object";
      return false;
    }
    if (!Keys(s, {"name", "clip", "speed"}, at, error)) return false;
    ControllerState state;
    if (!Text(s, "name", at, state.name, error)) return false;
    if (c.FindState(state.name) >= 0) {
      error = at + "/name: state '" + state.name + "' is declared twice";
      return false;
    }
    if (auto cl = s.find("clip"); cl != s.end() && !cl->is_null()) {
      if (cl->is_string()) {
        state.clip = AnimAssets::LoadClip(cl->get<std::string>());
        if (!state.clip) {
          error = at + "/clip: clip '" + cl->get<std::string>() + "' couldn't be loaded";
          return false;
        }
      } else {
        auto clip = std::make_shared<AnimationClip>();
        if (!AnimationClip::FromJson(*cl, *clip, inner)) {
          error = at + "/clip" + (inner.front() == '/' ? inner : ": " + inner);
          return false;
        }
        if (clip->name.empty()) clip->name = state.name;
        state.clip = clip;
      }
    }
    if (auto sp = s.find("speed"); sp != s.end() && !json_value::ReadFloat(*sp, state.speed, inner)) {
      error = at + "/speed: " + inner;
      return false;
    }
    c.states.push_back(std::move(state));
  }
  if (auto d = j.find("defaultState"); d != j.end()) {
    if (!d->is_string() || c.FindState(d->get<std::string>()) < 0) {
      error = "/defaultState: expected the name of a state";
      return false;
    }
    c.defaultState = c.FindState(d->get<std::string>());
  }
  if (auto ts = j.find("transitions"); ts != j.end()) {
    if (!ts->is_array()) {
      error = "/transitions: expected an array";
      return false;
    }
    for (std::size_t i = 0; i < ts->size(); ++i) {
      const json& t = (*ts)[i];
      const std::string at = "/transitions/" + std::to_string(i);
      if (!t.is_object()) {
        error = at + ": expected an object";
        return false;
      }
      if (!Keys(t, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"}, at, error)) return false;
      ControllerTransition tr;
      std::string from, to;
      if (!Text(t, "from", at, from, error) || !Text(t, "to", at, to, error)) return false;
      tr.from = from == "any" ? -1 : c.FindState(from);
      if (from != "any" && tr.from < 0) {
        error = at + "/from: no state '" + from + "'";
        return false;
      }
      tr.to = c.FindState(to);
      if (tr.to < 0) {
        error = at + "/to: no state '" + to + "'";
        return false;
      }
      if (auto e = t.find("exitTime"); e != t.end() && !e->is_null()) {
        if (!json_value::ReadFloat(*e, tr.exitTime, inner) || tr.exitTime < 0) {
          error = at + "/exitTime: expected a normalised time, 0 or more";
          return false;
        }
      }
      if (auto self = t.find("canTransitionToSelf"); self != t.end()) {
        if (!self->is_boolean()) {
          error = at + "/canTransitionToSelf: expected true or false";
          return false;
        }
        tr.canTransitionToSelf = self->get<bool>();
      }
      if (auto cs = t.find("conditions"); cs != t.end()) {
        if (!cs->is_array()) {
          error = at + "/conditions: expected an array";
          return false;
        }
        for (std::size_t k = 0; k < cs->size(); ++k) {
          const json& cj = (*cs)[k];
          const std::string cat = at + "/conditions/" + std::to_string(k);
          if (!cj.is_object()) {
            error = cat + ": expected an object";
            return false;
          }
          if (!Keys(cj, {"parameter", "mode", "threshold"}, cat, error)) return false;
          TransitionCondition cond;
          std::string param;
          if (!Text(cj, "parameter", cat, param, error)) return false;
          cond.parameter = c.FindParameter(param);
          if (cond.parameter < 0) {
            error = cat + "/parameter: no parameter '" + param + "'";
            return false;
          }
          const ParameterType type = c.parameters[static_cast<std::size_t>(cond.parameter)].type;
          std::string mode = type == ParameterType::Trigger || type == ParameterType::Bool ? "if" : "";
          if (cj.contains("mode") && !Text(cj, "mode", cat, mode, error)) return false;
          if (mode == "if")
            cond.mode = ConditionMode::If;
          else if (mode == "ifNot")
            cond.mode = ConditionMode::IfNot;
          else if (mode == "greater")
            cond.mode = ConditionMode::Greater;
          else if (mode == "less")
            cond.mode = ConditionMode::Less;
          else if (mode == "equals")
            cond.mode = ConditionMode::Equals;
          else if (mode == "notEqual")
            cond.mode = ConditionMode::NotEqual;
          else {
            error = cat + "/mode: expected if, ifNot, greater, less, equals or notEqual";
            return false;
          }
          const bool flag = type == ParameterType::Trigger || type == ParameterType::Bool;
          const bool flagMode = cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
          if (flag != flagMode || (type == ParameterType::Trigger && cond.mode == ConditionMode::IfNot)) {
            error = cat + "/mode: '" + mode + "' does not apply to parameter '" + param + "'";
            return false;
          }
          if (auto th = cj.find("threshold");
              th != cj.end() && !json_value::ReadFloat(*th, cond.threshold, inner)) {
            error = cat + "/threshold: " + inner;
            return false;
          }
          tr.conditions.push_back(cond);
        }
      }
      if (tr.conditions.empty() && tr.exitTime < 0) {
        error = at + ": a transition needs conditions or an exit time";
        return false;
      }
      c.transitions.push_back(std::move(tr));
    }
  }
  out = std::move(c);
  return true;
}

}  // namespace engine
