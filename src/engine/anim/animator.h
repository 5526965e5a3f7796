#pragma once
// The two animation players: Animator runs a controller's states and transitions on the object
// it sits on; ClipPlayer plays clips added to it by name. Both animate paths under their own
// object, pause while disabled, and are advanced by the AnimationSystem after the routines.
#include <map>
#include <string>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

struct AnimatorStateInfo {
  std::string name;
  // Play time over the clip's length: passes 1.0 once the state has played through (and goes on
  // growing while a looping state repeats).
  float normalizedTime = 0;
  float length = 0;
  bool loop = false;
  bool IsName(const std::string& stateName) const { return name == stateName; }
};

class Animator : public Behaviour {
 public:
  static void Describe(TypeBuilder& t);

  AnimatorControllerPtr controller;
  float speed = 1;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  // Only layer 0 exists; other layers read as an empty state.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // Jumps to a state by name (time 0); false for an unknown name.
  bool Play(const std::string& stateName);
  // Replaces the controller and starts again from its default state.
  void SetController(AnimatorControllerPtr c);

  void OnEnable() override;
  void OnDisable() override;
  // Moves on by `dt` seconds of game time (the system calls this).
  void Advance(float dt);

 private:
  void EnsureReady();
  void Enter(int state);
  bool ConditionsHold(const ControllerTransition& t) const;
  float Value(const std::string& name, ParameterType type, bool& found) const;
  void Set(const std::string& name, ParameterType type, float value);

  friend class AnimationSystem;
  bool registered_ = false;
  const AnimatorController* bound_ = nullptr;
  std::vector<float> values_;
  int state_ = -1;
  float stateTime_ = 0;
  ClipBinding binding_;
  std::vector<bool> warned_;  // per state: its missing paths were reported already
};

class ClipPlayer : public Behaviour {
 public:
  static void Describe(TypeBuilder& t);

  AnimationClipPtr clip;                // the current clip (also played by Play())
  std::vector<AnimationClipPtr> clips;  // added under their own names
  bool playAutomatically = false;

  void AddClip(const AnimationClipPtr& c, const std::string& name);
  AnimationClipPtr GetClip(const std::string& name) const;
  // Plays the current clip / the clip of that name from its start; false when there is none.
  bool Play();
  bool Play(const std::string& name);
  void Stop();
  bool isPlaying() const { return playing_; }
  bool IsPlaying(const std::string& name) const { return playing_ && playingName_ == name; }
  // Length of the current clip in seconds (0 without one).
  float length() const { return clip ? clip->length : 0; }
  float time() const { return time_; }

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void Advance(float dt);

 private:
  friend class AnimationSystem;
  bool registered_ = false;
  std::map<std::string, AnimationClipPtr> named_;
  ClipBinding binding_;
  bool playing_ = false;
  std::string playingName_;
  float time_ = 0;
};

// Advances every enabled animator and clip player once per frame, after the routines.
class AnimationSystem : public System {
 public:
  static constexpr SystemRank kRank = SystemRank::Animation;
  static AnimationSystem& Get();
  void Add(Animator& a);
  void Add(ClipPlayer& p);
  void AfterUpdate() override;

 private:
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<ClipPlayer>> players_;
};

}  // namespace engine
