/*
 * Plays animation on scene objects, either through a controller's state machine (Animator) or one
 * clip at a time (ClipPlayer). Components join the engine's AnimationSystem when enabled, and its
 * AfterUpdate calls Advance on each active one with the frame's delta time. Advance moves the
 * clock, and the clip binding then writes the pose for that time. An Animator binds to its
 * controller lazily: public calls go through EnsureReady first, so they work before the first
 * frame.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

// --- Animator ---

void Animator::Describe(TypeBuilder& t) {
  t.Name("Animator");
  t.Field("controller", &Animator::controller);
  t.Field("speed", &Animator::speed);
}

void Animator::OnEnable() { AnimationSystem::Get().Add(*this); }
// Nothing to do here: the sweep in AfterUpdate drops disabled entries. One that is disabled and
// enabled again before the sweep is still registered and keeps its single place.
void Animator::OnDisable() {}

void Animator::SetController(AnimatorControllerPtr c) {
  controller = std::move(c);
  // Forgetting the old binding forces a fresh start even when the same controller is set again:
  // parameters return to their defaults and the default state is entered.
  bound_ = nullptr;
  EnsureReady();
}

// Compares the controller field with the one last bound, so a field assigned directly is picked up
// at the next call. Parameter values are laid out in the controller's order, which lets one index
// serve both lists.
void Animator::EnsureReady() {
  if (bound_ == controller.get()) return;
  bound_ = controller.get();
  values_.clear();
  warned_.clear();
  // Stays -1 for a controller without states, and Advance and the state info then do nothing with
  // it.
  state_ = -1;
  if (!bound_) return;
  for (const auto& p : bound_->parameters) values_.push_back(p.defaultValue);
  // An out-of-range default is pulled to the nearest state: with 3 states, 5 becomes 2.
  if (!bound_->states.empty())
    Enter(std::clamp(bound_->defaultState, 0, static_cast<int>(bound_->states.size()) - 1));
}

// The index must be valid for the bound controller, as it is not checked here. Entering the
// current state restarts it from 0.
void Animator::Enter(int state) {
  state_ = state;
  stateTime_ = 0;
  const ControllerState& s = bound_->states[static_cast<std::size_t>(state)];
  binding_ = ClipBinding(s.clip, sceneObject());
  for (const auto& path : binding_.missing()) {
    Log::Warning("Animator on '" + name() + "': state '" + s.name + "' animates '" + path +
                 "', which is not there");
  }
  // Applies the first pose at once, so the new state shows in the same frame it is entered.
  binding_.Sample(0);
}

float Animator::Value(const std::string& n, ParameterType type, bool& found) const {
  // Reading may be the first use, so even a const getter has to be able to bind.
  const_cast<Animator*>(this)->EnsureReady();
  found = false;
  if (!bound_) return 0;
  const int i = bound_->FindParameter(n);
  // The type must match as well as the name: asking for a Float parameter as a Bool counts as not
  // found and gives 0.
  if (i < 0 || bound_->parameters[static_cast<std::size_t>(i)].type != type) return 0;
  found = true;
  return values_[static_cast<std::size_t>(i)];
}

void Animator::Set(const std::string& n, ParameterType type, float value) {
  EnsureReady();
  const int i = bound_ ? bound_->FindParameter(n) : -1;
  if (i < 0 || bound_->parameters[static_cast<std::size_t>(i)].type != type) {
    // Setting a parameter the controller does not have is a content slip, not a crash.
    Log::Warning("Animator on '" + name() + "' has no parameter '" + n + "' of that type");
    return;
  }
  values_[static_cast<std::size_t>(i)] = value;
}

void Animator::SetTrigger(const std::string& n) { Set(n, ParameterType::Trigger, 1); }
void Animator::ResetTrigger(const std::string& n) { Set(n, ParameterType::Trigger, 0); }
void Animator::SetBool(const std::string& n, bool v) { Set(n, ParameterType::Bool, v ? 1.0f : 0.0f); }
bool Animator::GetBool(const std::string& n) const {
  bool found;
  return Value(n, ParameterType::Bool, found) != 0;
}
void Animator::SetFloat(const std::string& n, float v) { Set(n, ParameterType::Float, v); }
float Animator::GetFloat(const std::string& n) const {
  bool found;
  return Value(n, ParameterType::Float, found);
}
// Every parameter type is stored as a float, so integers are exact only up to 16777216 in size.
void Animator::SetInteger(const std::string& n, int v) { Set(n, ParameterType::Int, static_cast<float>(v)); }
int Animator::GetInteger(const std::string& n) const {
  bool found;
  return static_cast<int>(Value(n, ParameterType::Int, found));
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  const_cast<Animator*>(this)->EnsureReady();
  AnimatorStateInfo info;
  if (layer != 0 || !bound_ || state_ < 0) return info;
  const ControllerState& s = bound_->states[static_cast<std::size_t>(state_)];
  info.name = s.name;
  // A state without a clip counts one second per play.
  info.length = s.clip && s.clip->length > 0 ? s.clip->length : 1.0f;
  info.loop = s.clip && s.clip->loop;
  // Not wrapped at the end of a loop: 3 seconds into a 2 second clip gives 1.5.
  info.normalizedTime = stateTime_ / info.length;
  return info;
}

// Jumps straight to the state, ignoring conditions and exit times and leaving triggers set.
bool Animator::Play(const std::string& stateName) {
  EnsureReady();
  const int s = bound_ ? bound_->FindState(stateName) : -1;
  if (s < 0) {
    Log::Warning("Animator on '" + name() + "' has no state '" + stateName + "'");
    return false;
  }
  Enter(s);
  return true;
}

// All conditions must hold, so a transition with none passes. Triggers are stored as 1 or 0 and
// can be tested with If like a bool.
bool Animator::ConditionsHold(const ControllerTransition& t) const {
  for (const auto& c : t.conditions) {
    const float v = values_[static_cast<std::size_t>(c.parameter)];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If:
        ok = v != 0;
        break;
      case ConditionMode::IfNot:
        ok = v == 0;
        break;
      case ConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case ConditionMode::Less:
        ok = v < c.threshold;
        break;
      case ConditionMode::Equals:
        ok = v == c.threshold;
        break;
      case ConditionMode::NotEqual:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Advance(float dt) {
  EnsureReady();
  if (!bound_ || state_ < 0) return;
  const ControllerState& current = bound_->states[static_cast<std::size_t>(state_)];
  // Both speeds multiply: a dt of 0.1 with state speed 2 and animator speed 0.5 advances 0.1.
  stateTime_ += dt * current.speed * speed;
  const float normalized = GetCurrentAnimatorStateInfo(0).normalizedTime;
  // Any-state transitions first, then the current state's, in the order written; one per frame.
  const ControllerTransition* taken = nullptr;
  for (int pass = 0; pass < 2 && !taken; ++pass) {
    for (const auto& t : bound_->transitions) {
      // A negative source state marks an any-state transition; the first pass takes only those,
      // the second only the rest.
      if ((pass == 0) != (t.from < 0)) continue;
      if (pass == 1 && t.from != state_) continue;
      if (pass == 0 && !t.canTransitionToSelf && t.to == state_) continue;
      // A negative exit time means no waiting. With 0.75 and a 2 second clip the transition opens
      // at 1.5 seconds, and stays open in later loops because the normalised time keeps growing.
      if (t.exitTime >= 0 && normalized < t.exitTime) continue;
      if (!ConditionsHold(t)) continue;
      taken = &t;
      break;
    }
  }
  if (taken) {
    // Triggers are used up by the transition they fire.
    for (const auto& c : taken->conditions) {
      // Only triggers the taken transition tests are cleared. One that fires nothing this frame
      // stays set for later frames, until a transition uses it or ResetTrigger clears it.
      if (bound_->parameters[static_cast<std::size_t>(c.parameter)].type == ParameterType::Trigger)
        values_[static_cast<std::size_t>(c.parameter)] = 0;
    }
    Enter(taken->to);
    // Enter has already sampled the new state at 0, so the old clip must not be sampled after it.
    return;
  }
  binding_.Sample(stateTime_);
}

// --- ClipPlayer ---

void ClipPlayer::Describe(TypeBuilder& t) {
  t.Name("ClipPlayer");
  t.Field("clip", &ClipPlayer::clip);
  t.Field("clips", &ClipPlayer::clips);
  t.Field("playAutomatically", &ClipPlayer::playAutomatically);
}

void ClipPlayer::OnStart() {
  if (playAutomatically && clip) Play();
}
void ClipPlayer::OnEnable() { AnimationSystem::Get().Add(*this); }
void ClipPlayer::OnDisable() {}

void ClipPlayer::AddClip(const AnimationClipPtr& c, const std::string& n) {
  if (!c) {
    Log::Warning("ClipPlayer on '" + name() + "': no clip to add as '" + n + "'");
    return;
  }
  // Adding under a name already in use replaces the earlier clip.
  named_[n] = c;
}

// Names given through AddClip win, then the clips list in order, then the default clip. An added
// name may differ from the clip's own.
AnimationClipPtr ClipPlayer::GetClip(const std::string& n) const {
  if (auto it = named_.find(n); it != named_.end()) return it->second;
  for (const auto& c : clips) {
    if (c && c->name == n) return c;
  }
  if (clip && clip->name == n) return clip;
  return nullptr;
}

bool ClipPlayer::Play() {
  if (!clip) return false;
  binding_ = ClipBinding(clip, sceneObject());
  playing_ = true;
  playingName_ = clip->name;
  time_ = 0;
  binding_.Sample(0);
  return true;
}

bool ClipPlayer::Play(const std::string& n) {
  AnimationClipPtr c = GetClip(n);
  if (!c) {
    Log::Warning("ClipPlayer on '" + name() + "' has no clip '" + n + "'");
    return false;
  }
  binding_ = ClipBinding(c, sceneObject());
  playing_ = true;
  // Keeps the name asked for, which for an added clip need not be the clip's own name.
  playingName_ = n;
  time_ = 0;
  binding_.Sample(0);
  return true;
}

// Leaves the object in its last pose; either Play starts again from 0.
void ClipPlayer::Stop() { playing_ = false; }

void ClipPlayer::Advance(float dt) {
  if (!playing_ || !binding_.clip()) return;
  time_ += dt;
  // Sampling comes before the end test, so the frame that passes the clip's length still writes a
  // pose. A looping clip never stops here, and its time goes on growing.
  binding_.Sample(time_);
  if (!binding_.clip()->loop && time_ >= binding_.clip()->length) playing_ = false;
}

// --- the system ---

AnimationSystem& AnimationSystem::Get() {
  Engine& e = Engine::Current();
  if (auto* s = e.GetSystem<AnimationSystem>()) return *s;
  return e.AddSystem<AnimationSystem>();
}

void AnimationSystem::Add(Animator& a) {
  // The flag prevents a second entry, which would advance the component twice per frame.
  if (a.registered_) return;
  a.registered_ = true;
  animators_.emplace_back(&a);
}

void AnimationSystem::Add(ClipPlayer& p) {
  if (p.registered_) return;
  p.registered_ = true;
  players_.emplace_back(&p);
}

void AnimationSystem::AfterUpdate() {
  const float dt = Engine::Current().time().deltaTime;
  // Disabled ones leave the list (and come back when enabled); snapshot sizes, since an
  // animation step never adds players but enabling during it may.
  auto step = [dt](auto& list) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
      // Reads by index because an addition during Advance can grow the list; entries past the
      // starting size wait for the next frame.
      auto* a = list[i].get();
      if (a && a->isActiveAndEnabled()) a->Advance(dt);
    }
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const auto& r) {
                                auto* a = r.get();
                                if (a && a->isActiveAndEnabled()) return false;
                                // Clearing the flag lets the next OnEnable add the component
                                // again. A reference whose component is gone is simply removed.
                                if (a) a->registered_ = false;
                                return true;
                              }),
               list.end());
  };
  // Animators go first, so where both drive the same property in a frame, the ClipPlayer's value
  // is the one left.
  step(animators_);
  step(players_);
}

}  // namespace engine
