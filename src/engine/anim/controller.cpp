/*
 * Turns a controller's JSON into an AnimatorController whose parts refer to each other by index.
 * ReadFile first reads the whole document into plain records that still hold names. FromJson then
 * checks those records and resolves the names in a fixed order: parameters, states, default state,
 * transitions. Transitions come last because they look up both states and parameters in the lists
 * built before them. Errors carry the place in the document where reading stopped.
 */
#include "engine/anim/controller.h"

#include "engine/anim/anim_assets.h"
#include "engine/content/asset_refs.h"
#include "engine/content/data_type.h"
#include "engine/content/json_convert.h"

namespace engine {

using nlohmann::json;

// A plain scan that returns the index, or -1 for an unknown name. FromJson relies on the -1 both
// to find duplicates and to report names that lead nowhere.
int AnimatorController::FindState(const std::string& stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

// The index is also the position in `parameters`, so reordering that list would break the
// conditions that store it.
int AnimatorController::FindParameter(const std::string& parameterName) const {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// The file's records, read field by field before names are resolved to indices.
struct ParameterEntry {
  std::string name;
  std::string type;
  float defaultValue = 0;
};
struct StateEntry {
  std::string name;
  AnimationClipPtr clip;
  float speed = 1;
};
struct ConditionEntry {
  std::string parameter;
  // Stays empty when the file gives no mode; ReadName refuses empty text, so the two cases can't
  // be confused.
  std::string mode;
  float threshold = 0;
};
struct TransitionEntry {
  std::string from;
  std::string to;
  std::vector<ConditionEntry> conditions;
  // Negative means no exit time, the same convention as ControllerTransition.
  float exitTime = -1;
  bool canTransitionToSelf = true;
};
struct ControllerFile {
  std::string name;
  std::vector<ParameterEntry> parameters;
  std::vector<StateEntry> states;
  std::vector<TransitionEntry> transitions;
  std::string defaultState;
};

bool ReadName(const json& j, std::string& out, std::string& error) {
  if (!j.is_string() || j.get<std::string>().empty()) {
    error = "expected a name";
    return false;
  }
  out = j.get<std::string>();
  return true;
}

// Bools are kept as 0 / 1 like every other parameter value.
bool ReadDefault(const json& j, float& out, std::string& error) {
  if (j.is_boolean()) {
    out = j.get<bool>() ? 1.0f : 0.0f;
    return true;
  }
  return json_value::ReadFloat(j, out, error);
}

// Null leaves the field as it was, which is the -1 of a fresh TransitionEntry and so means none.
// Negative numbers are refused because they would read as that marker; 0 is a real exit time.
bool ReadExitTime(const json& j, float& out, std::string& error) {
  if (j.is_null()) return true;
  if (!json_value::ReadFloat(j, out, error) || out < 0) {
    error = "expected a normalised time, 0 or more";
    return false;
  }
  return true;
}

// A state's clip is an asset reference like any other: a path, inline, or null.
bool ReadClip(const json& j, AnimationClipPtr& out, std::string& error) {
  return AssetRefs::Read(AnimAssets::ClipKind(), j, out, error);
}

// Makes a field reader for an array of records. The returned function keeps a reference to `type`,
// so the DataType must outlive it; the ones passed in by ReadFile are static.
template <class T>
std::function<bool(const json&, std::vector<T>&, std::string&)> ListOf(const DataType<T>& type) {
  return [&type](const json& j, std::vector<T>& out, std::string& error) {
    return ReadList<T>(j, out, type.reader(), error);
  };
}

// The descriptions are built once, on the first call, and inner records come before the ones that
// refer to them: condition, then transition, then file. A condition's mode is not required here,
// because its default depends on the parameter's type, which is only known in FromJson.
bool ReadFile(const json& j, ControllerFile& out, std::string& error) {
  static const DataType<ParameterEntry> parameter =
      DataType<ParameterEntry>("AnimatorController parameter", "expected an object")
          .Field<std::string>("name", &ParameterEntry::name, ReadName)
          .Field<std::string>("type", &ParameterEntry::type, ReadName)
          .Field<float>("default", &ParameterEntry::defaultValue, ReadDefault)
          .Required("name", "expected a name")
          .Required("type", "expected a name");
  static const DataType<StateEntry> state = DataType<StateEntry>("AnimatorController state", "expected an object")
                                                .Field<std::string>("name", &StateEntry::name, ReadName)
                                                .Field<AnimationClipPtr>("clip", &StateEntry::clip, ReadClip)
                                                .Field("speed", &StateEntry::speed)
                                                .Required("name", "expected a name");
  static const DataType<ConditionEntry> condition =
      DataType<ConditionEntry>("AnimatorController condition", "expected an object")
          .Field<std::string>("parameter", &ConditionEntry::parameter, ReadName)
          .Field<std::string>("mode", &ConditionEntry::mode, ReadName)
          .Field("threshold", &ConditionEntry::threshold)
          .Required("parameter", "expected a name");
  static const DataType<TransitionEntry> transition =
      DataType<TransitionEntry>("AnimatorController transition", "expected an object")
          .Field<std::string>("from", &TransitionEntry::from, ReadName)
          .Field<std::string>("to", &TransitionEntry::to, ReadName)
          .Field<std::vector<ConditionEntry>>("conditions", &TransitionEntry::conditions, ListOf(condition))
          .Field<float>("exitTime", &TransitionEntry::exitTime, ReadExitTime)
          .Field("canTransitionToSelf", &TransitionEntry::canTransitionToSelf)
          .Required("from", "expected a name")
          .Required("to", "expected a name");
  static const DataType<ControllerFile> file =
      DataType<ControllerFile>("AnimatorController", "expected a controller object")
          .Field("name", &ControllerFile::name)
          .Field<std::vector<ParameterEntry>>("parameters", &ControllerFile::parameters, ListOf(parameter))
          .Field<std::vector<StateEntry>>("states", &ControllerFile::states, ListOf(state))
          .Field<std::vector<TransitionEntry>>("transitions", &ControllerFile::transitions, ListOf(transition))
          .Field<std::string>("defaultState", &ControllerFile::defaultState, ReadName)
          .Skip("asset");
  return file.Read(j, out, error);
}

}  // namespace

// Everything is built in the local `c` and moved to `out` at the end, so a failed read leaves
// `out` untouched.
bool AnimatorController::FromJson(const json& j, AnimatorController& out, std::string& error) {
  ControllerFile file;
  if (!ReadFile(j, file, error)) return false;
  AnimatorController c;
  c.name = file.name;
  for (std::size_t i = 0; i < file.parameters.size(); ++i) {
    const ParameterEntry& p = file.parameters[i];
    // Error places are written as paths with zero-based indices, so a bad type on the second
    // parameter reports "/parameters/1/type".
    const std::string at = "/parameters/" + std::to_string(i);
    ControllerParameter param;
    param.name = p.name;
    param.defaultValue = p.defaultValue;
    if (p.type == "trigger")
      param.type = ParameterType::Trigger;
    else if (p.type == "bool")
      param.type = ParameterType::Bool;
    else if (p.type == "float")
      param.type = ParameterType::Float;
    else if (p.type == "int")
      param.type = ParameterType::Int;
    else {
      error = at + "/type: expected trigger, bool, float or int";
      return false;
    }
    // Lookups return the first match, so a second parameter of the same name could never be
    // reached.
    if (c.FindParameter(param.name) >= 0) {
      error = at + "/name: parameter '" + param.name + "' is declared twice";
      return false;
    }
    c.parameters.push_back(param);
  }
  // At least one state must exist, since defaultState stays 0 when the file names none and has to
  // be a valid index.
  if (file.states.empty()) {
    error = "/states: expected an array of at least one state";
    return false;
  }
  for (std::size_t i = 0; i < file.states.size(); ++i) {
    StateEntry& s = file.states[i];
    if (c.FindState(s.name) >= 0) {
      error = "/states/" + std::to_string(i) + "/name: state '" + s.name + "' is declared twice";
      return false;
    }
    // A clip written in place takes its state's name.
    if (s.clip && s.clip->name.empty()) {
      // The clip is held as shared and const, so the name goes on a copy and other holders of the
      // same clip see no change.
      auto named = std::make_shared<AnimationClip>(*s.clip);
      named->name = s.name;
      s.clip = named;
    }
    c.states.push_back({s.name, s.clip, s.speed});
  }
  // Tested on the JSON itself, so an absent key keeps the first state as default while an unknown
  // name is an error.
  if (j.contains("defaultState")) {
    c.defaultState = c.FindState(file.defaultState);
    if (c.defaultState < 0) {
      error = "/defaultState: expected the name of a state";
      return false;
    }
  }
  for (std::size_t i = 0; i < file.transitions.size(); ++i) {
    const TransitionEntry& t = file.transitions[i];
    const std::string at = "/transitions/" + std::to_string(i);
    ControllerTransition tr;
    // -1 stands for any state but is also what FindState returns on failure, so the next check
    // compares the text again to tell them apart. As a source, "any" is never looked up as a state
    // name.
    tr.from = t.from == "any" ? -1 : c.FindState(t.from);
    if (t.from != "any" && tr.from < 0) {
      error = at + "/from: no state '" + t.from + "'";
      return false;
    }
    tr.to = c.FindState(t.to);
    if (tr.to < 0) {
      error = at + "/to: no state '" + t.to + "'";
      return false;
    }
    tr.exitTime = t.exitTime;
    tr.canTransitionToSelf = t.canTransitionToSelf;
    for (std::size_t k = 0; k < t.conditions.size(); ++k) {
      const ConditionEntry& cj = t.conditions[k];
      const std::string cat = at + "/conditions/" + std::to_string(k);
      TransitionCondition cond;
      cond.parameter = c.FindParameter(cj.parameter);
      if (cond.parameter < 0) {
        error = cat + "/parameter: no parameter '" + cj.parameter + "'";
        return false;
      }
      const ParameterType type = c.parameters[static_cast<std::size_t>(cond.parameter)].type;
      const bool flag = type == ParameterType::Trigger || type == ParameterType::Bool;
      // Triggers and bools default to "if". Floats and ints have no default: the empty mode falls
      // through to the error below, so their conditions must name a comparison.
      const std::string mode = !cj.mode.empty() ? cj.mode : flag ? "if" : "";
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
      const bool flagMode = cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
      // If and IfNot go with triggers and bools, the four comparisons with floats and ints. A
      // float with "if" fails as false != true; a trigger with "ifNot" passes that test and is
      // refused by the second half.
      if (flag != flagMode || (type == ParameterType::Trigger && cond.mode == ConditionMode::IfNot)) {
        error = cat + "/mode: '" + mode + "' does not apply to parameter '" + cj.parameter + "'";
        return false;
      }
      cond.threshold = cj.threshold;
      tr.conditions.push_back(cond);
    }
    // With neither, nothing would say when to leave the state. An exit time of 0 or more is enough
    // alone, as in a state that plays to 1.0 and moves on.
    if (tr.conditions.empty() && tr.exitTime < 0) {
      error = at + ": a transition needs conditions or an exit time";
      return false;
    }
    c.transitions.push_back(std::move(tr));
  }
  out = std::move(c);
  return true;
}

}  // namespace engine
