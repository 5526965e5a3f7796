#pragma once
// Tweens: a value moved from where it is to a target over a duration, along an easing curve.
//
//   engine::Tweens::MoveLocalY(body, 3.0f, 0.3f)->SetEase(engine::Ease::OutCubic).OnComplete([this] {
//   MoveDown(); });
//
//   auto seq = engine::Tweens::Sequence();
//   seq->Append(engine::Tweens::Rotate(arm, {0, 0, 45}, 2)->SetEase(engine::Ease::InOutCubic));
//   seq->Append(engine::Tweens::Rotate(arm, {0, 0, -45}, 2)->SetEase(engine::Ease::InOutCubic));
//   seq->SetLoops(-1);
//
// A tween takes its start value when it starts (after its delay) and runs in game time unless
// SetRealTime(true). It advances from the frame after it was made, once per frame after the
// routines (TweenSystem, AfterUpdate). It dies with its target (a tween of a destroyed object
// just stops, without callbacks), when killed, or when done. Loops either restart from the start
// value taken the first time or go back and forth (yoyo); -1 loops for ever. A sequence plays
// tweens one after another; each repetition of a looping sequence starts again from the values
// its tweens took when the sequence first ran.
#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/easing.h"
#include "engine/content/material.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

class Transform;
class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  Tween& SetEase(Ease ease, std::optional<float> overshoot = std::nullopt, float period = 0);
  Tween& SetDelay(float seconds);
  // -1 = for ever; 0 and 1 both play once.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Rounds every value to whole numbers as it goes.
  Tween& SetSnapping(bool snap);
  // Real time instead of game time (ignores the time scale and game-time pauses).
  Tween& SetRealTime(bool realTime);
  // The object whose destruction ends the tween and whose KillTweensOf() reaches it.
  Tween& SetTarget(Object* target);
  Tween& OnStart(std::function<void()> action);
  Tween& OnUpdate(std::function<void()> action);
  // After the last loop. Not called for a killed tween (unless killed with complete = true).
  Tween& OnComplete(std::function<void()> action);
  Tween& OnKill(std::function<void()> action);

  // Stops the tween; with `complete` it jumps to its end value and runs OnComplete first.
  void Kill(bool complete = false);
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }

  bool active() const { return !killed_; }
  bool paused() const { return paused_; }
  bool realTime() const { return realTime_; }
  float duration() const { return duration_; }
  float delay() const { return delay_; }
  int loops() const { return loops_; }
  // Seconds played since the delay ended, over all loops.
  double elapsed() const { return elapsed_; }
  // Every loop together; infinite for endless loops.
  float totalDuration() const;
  Object* target() const { return target_.rawObject(); }
  bool hasTarget() const { return hasTarget_; }
  bool targetGone() const { return (hasTarget_ && !target_.rawObject()) || (alive_ && !alive_()); }
  // Ends the tween once `alive` says false (for targets that are not engine objects).
  Tween& SetAliveCheck(std::function<bool()> alive);
  bool nested() const { return nested_; }

  // Moves the tween on by `dt` seconds (the system calls this; tests may too).
  void Advance(float dt);
  // The world was moved by `delta`: a tween of a world position moves its start and end with it.
  virtual void ShiftWorld(const glm::vec3& /*delta*/) {}
  // Starts fetching what Advance will read first (the target's liveness), a few tweens ahead.
  void Prefetch() const {
    if (hasTarget_) __builtin_prefetch(target_.rawObject());
  }

 protected:
  Tween() = default;
  friend class Sequence;
  // Takes the start value (once).
  virtual void Capture() {}
  // Sets the value for eased progress `e` (0 = start, 1 = end; back/elastic pass beyond).
  virtual void Apply(float /*e*/) {}
  // Plays the tween at `t` seconds into one loop-free run of its own timeline (sequences override).
  virtual void GotoLocal(float t, bool fromStart);
  // Positions the whole tween at `elapsed` seconds of its own time, loops included.
  // `checked`: the caller has just seen the target alive.
  void Position(double elapsed, bool checked = false);
  float EasedAt(float fraction) const;
  bool captured() const { return captured_; }

  float duration_ = 0;
  bool snapping_ = false;
  bool isSequence_ = false;  // runs callbacks of its own tweens while it plays

 private:
  void Finish(bool runCallbacks);

  Ease ease_ = Ease::OutQuad;
  std::optional<float> overshoot_;
  float period_ = 0;
  float delay_ = 0;
  double delayDone_ = 0;
  int loops_ = 1;
  int loopIndex_ = 0;
  double loopStart_ = 0;  // own time at which loop `loopIndex_` began
  LoopType loopType_ = LoopType::Restart;
  std::function<bool()> alive_;
  bool realTime_ = false;
  bool paused_ = false;
  bool killed_ = false;
  bool started_ = false;
  bool captured_ = false;
  bool nested_ = false;
  bool hasTarget_ = false;
  Ref<Object> target_;
  // Double: endless loops run for hours, and float seconds would drift.
  double elapsed_ = 0;
  std::function<void()> onStart_, onUpdate_, onComplete_, onKill_;
};

// A tween of any value through a getter and a setter (what interface tweens build on).
template <class T>
class ValueTween : public Tween {
 public:
  ValueTween(std::function<T()> get, std::function<void(const T&)> set, T end, float duration)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {
    duration_ = duration;
  }
  const T& startValue() const { return start_; }
  const T& endValue() const { return end_; }
  // Marks the value as (part of) a world position: `shift` moves a value of it by a world shift.
  ValueTween& SetWorldShift(std::function<void(T&, const glm::vec3&)> shift) {
    worldShift_ = std::move(shift);
    return *this;
  }
  void ShiftWorld(const glm::vec3& delta) override {
    if (!worldShift_) return;
    worldShift_(end_, delta);
    if (captured()) worldShift_(start_, delta);
  }

 protected:
  void Capture() override {
    start_ = get_();
    if constexpr (std::is_same_v<T, glm::quat>) {
      // The arc is fixed once the start is known: the shorter way round, its angle kept for Apply.
      far_ = glm::dot(start_, end_) < 0 ? -end_ : end_;
      const float c = std::clamp(glm::dot(start_, far_), -1.0f, 1.0f);
      angle_ = std::acos(c);
      sinAngle_ = std::sin(angle_);
    }
  }
  void Apply(float e) override {
    T v = Mix(e);
    if (snapping_) v = Snap(v);
    set_(v);
  }

 private:
  T Mix(float e) const {
    if constexpr (std::is_same_v<T, glm::quat>) {
      if (e >= 1.0f) return end_;  // the end itself is exact
      if (sinAngle_ < 1e-4f) return glm::normalize(start_ + (far_ - start_) * e);
      return (std::sin((1 - e) * angle_) * start_ + std::sin(e * angle_) * far_) / sinAngle_;
    } else {
      return start_ + (end_ - start_) * e;
    }
  }
  static T Snap(const T& v) {
    if constexpr (std::is_same_v<T, glm::quat>) {
      return v;
    } else if constexpr (std::is_arithmetic_v<T>) {
      return static_cast<T>(std::round(v));
    } else {
      return glm::round(v);
    }
  }
  std::function<T()> get_;
  std::function<void(const T&)> set_;
  std::function<void(T&, const glm::vec3&)> worldShift_;
  T start_{};
  T end_;
  // Rotations only.
  glm::quat far_{1, 0, 0, 0};
  float angle_ = 0;
  float sinAngle_ = 0;
};

class Sequence : public Tween {
 public:
  // A sequence's own time is not eased (its tweens have their easing).
  Sequence() {
    SetEase(Ease::Linear);
    isSequence_ = true;
  }
  // At the end of what is there.
  Sequence& Append(const TweenPtr& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> action);
  // At the start, pushing everything else later.
  Sequence& PrependInterval(float seconds);
  // At `time` seconds from the sequence's start, alongside what is there.
  Sequence& Insert(float time, const TweenPtr& tween);
  // Alongside the last appended tween.
  Sequence& Join(const TweenPtr& tween);
  // The same, straight from a maker's chain: seq->Append(Tweens::MoveX(t, 1, 2)->SetEase(...)).
  Sequence& Append(Tween& tween) { return Append(tween.shared_from_this()); }
  Sequence& Insert(float time, Tween& tween) { return Insert(time, tween.shared_from_this()); }
  Sequence& Join(Tween& tween) { return Join(tween.shared_from_this()); }
  void ShiftWorld(const glm::vec3& delta) override;

 protected:
  void GotoLocal(float t, bool fromStart) override;

 private:
  struct Item {
    float start;
    TweenPtr tween;  // null for a plain callback
    std::function<void()> callback;
    bool done = false;  // callback ran / tween completed in this repetition
  };
  void Adopt(const TweenPtr& tween);
  std::vector<Item> items_;
  float lastStart_ = 0;
};

// Advances every live tween once per frame, after the routines.
class TweenSystem : public System {
 public:
  static constexpr SystemRank kRank = SystemRank::Tweens;
  // The running engine's tween system, added on first use.
  static TweenSystem& Get();
  void Add(TweenPtr tween);
  void AfterUpdate() override;
  void Shutdown() override;
  void ShiftWorld(const glm::vec3& delta) override;
  // Stops the tweens of `target` (a scene object's also reaches those of its transform).
  int KillTweensOf(const Object* target, bool complete = false);
  void KillAll(bool complete = false);
  bool IsTweening(const Object* target) const;
  std::size_t count() const;
  // One step of `dt` seconds for every tween, game and real alike (benchmarks, tools).
  void Step(float gameDt, float realDt) { Step(gameDt, realDt, -1); }

 private:
  // Tweens made during frame `frame` wait for the next one (-1: none wait).
  void Step(float gameDt, float realDt, int frame);
  struct Entry {
    TweenPtr tween;
    int bornFrame;
  };
  std::vector<Entry> tweens_;
  std::vector<Entry> added_;
  bool stepping_ = false;
  bool anyEnded_ = false;
};

// Makers of the common tweens; each is running already and returns the tween to configure.
class Tweens {
 public:
  static TweenPtr Move(Transform& t, const glm::vec3& to, float duration);
  static TweenPtr MoveX(Transform& t, float to, float duration);
  static TweenPtr MoveY(Transform& t, float to, float duration);
  static TweenPtr MoveZ(Transform& t, float to, float duration);
  static TweenPtr MoveLocal(Transform& t, const glm::vec3& to, float duration);
  static TweenPtr MoveLocalX(Transform& t, float to, float duration);
  static TweenPtr MoveLocalY(Transform& t, float to, float duration);
  static TweenPtr MoveLocalZ(Transform& t, float to, float duration);
  // To world / local Euler angles (degrees), the shortest way.
  static TweenPtr Rotate(Transform& t, const glm::vec3& euler, float duration);
  static TweenPtr RotateLocal(Transform& t, const glm::vec3& euler, float duration);
  static TweenPtr Scale(Transform& t, const glm::vec3& to, float duration);
  static TweenPtr Scale(Transform& t, float to, float duration);
  // A material's colour ("_Color" unless named) or named float. Ends when the material is freed.
  static TweenPtr Color(const MaterialPtr& material, const glm::vec4& to, float duration,
                        const std::string& property = "_Color");
  static TweenPtr Float(const MaterialPtr& material, const std::string& property, float to, float duration);
  // Any value through a getter and a setter; `target` (optional) ends it when destroyed.
  template <class T>
  static std::shared_ptr<ValueTween<T>> To(std::function<T()> get, std::function<void(const T&)> set, T to,
                                           float duration, Object* target = nullptr) {
    auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), to, duration);
    if (target) t->SetTarget(target);
    TweenSystem::Get().Add(t);
    return t;
  }
  static SequencePtr Sequence();

  static int Kill(const Object* target, bool complete = false) {
    return TweenSystem::Get().KillTweensOf(target, complete);
  }
  static void KillAll(bool complete = false) { TweenSystem::Get().KillAll(complete); }
  static bool IsTweening(const Object* target) { return TweenSystem::Get().IsTweening(target); }
};

}  // namespace engine
