#pragma once
// An animation controller as data: parameters, states (a clip and a speed) and transitions
// between them, from one state or from any state, on conditions and an optional exit time.
//
//   {"asset": "AnimatorController",
//    "parameters": [{"name": "win", "type": "trigger"}, {"name": "speed", "type": "float", "default": 1}],
//    "defaultState": "Idle1",
//    "states": [{"name": "Idle1", "clip": "Animations/Rider/Idle1", "speed": 1}],
//    "transitions": [{"from": "any", "to": "Win", "conditions": [{"parameter": "win"}]},
//                    {"from": "Win", "to": "Idle1", "exitTime": 1.0}]}
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/clip.h"

namespace engine {

enum class ParameterType { Trigger, Bool, Float, Int };

struct ControllerParameter {
  std::string name;
  ParameterType type = ParameterType::Trigger;
  float defaultValue = 0;  // bools as 0 / 1
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct ControllerTransition {
  int from = -1;  // -1 = from any state
  int to = 0;
  std::vector<TransitionCondition> conditions;
  float exitTime = -1;              // normalised time the state must have reached; < 0 = none
  bool canTransitionToSelf = true;  // any-state transitions only
};

struct ControllerState {
  std::string name;
  AnimationClipPtr clip;  // may be empty: a state that only waits
  float speed = 1;
};

class AnimatorController {
 public:
  std::string name;
  std::vector<ControllerParameter> parameters;
  std::vector<ControllerState> states;
  std::vector<ControllerTransition> transitions;
  int defaultState = 0;

  int FindState(const std::string& stateName) const;
  int FindParameter(const std::string& parameterName) const;
  static bool FromJson(const nlohmann::json& j, AnimatorController& out, std::string& error);
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
