/*
 * Turns elapsed time into animated values, frame by frame. TweenSystem steps its list of tweens;
 * Advance uses up a tween's delay, Position works out which repetition the time falls in, and
 * GotoLocal applies the eased value. A Sequence is itself a tween whose GotoLocal positions the
 * tweens and callbacks it holds, so sequences can nest. A tween taken into a sequence is marked
 * nested, and from then on the system leaves it to that sequence. Callbacks may kill tweens,
 * destroy targets or start new tweens, which is why those states are tested again after callbacks
 * run.
 */
#include "engine/anim/tween.h"

#include <algorithm>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/euler.h"

namespace engine {

// --- Tween ---

Tween& Tween::SetEase(Ease ease, std::optional<float> overshoot, float period) {
  ease_ = ease;
  overshoot_ = overshoot;
  period_ = period;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  // Any negative count means endless and is stored as -1; 0 is raised to 1, so a tween plays at
  // least once.
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return *this;
}
Tween& Tween::SetSnapping(bool snap) {
  snapping_ = snap;
  return *this;
}
Tween& Tween::SetRealTime(bool realTime) {
  realTime_ = realTime;
  return *this;
}
Tween& Tween::SetTarget(Object* target) {
  target_ = Ref<Object>(target);
  hasTarget_ = target != nullptr;
  return *this;
}
Tween& Tween::SetAliveCheck(std::function<bool()> alive) {
  alive_ = std::move(alive);
  return *this;
}
Tween& Tween::OnStart(std::function<void()> action) {
  onStart_ = std::move(action);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> action) {
  onUpdate_ = std::move(action);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> action) {
  onComplete_ = std::move(action);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> action) {
  onKill_ = std::move(action);
  return *this;
}

float Tween::totalDuration() const {
  // Infinity lets the comparisons with the total stay as they are: no elapsed time reaches it, so
  // an endless tween never completes by itself.
  if (loops_ < 0) return std::numeric_limits<float>::infinity();
  return duration_ * static_cast<float>(loops_);
}

float Tween::EasedAt(float fraction) const { return Evaluate(ease_, fraction, overshoot_, period_); }

// With no duration there is nothing to divide by, so the end value is applied at once.
void Tween::GotoLocal(float t, bool) { Apply(duration_ > 0 ? EasedAt(t / duration_) : 1.0f); }

// Puts the tween at `elapsed` seconds of play, delay not included. Pass `checked` as true only
// when targetGone() has just been tested.
void Tween::Position(double elapsed, bool checked) {
  if (!checked && targetGone()) return;
  if (killed_ && nested_) return;  // killed inside its sequence: it stays where it was
  // Capture waits for the first positioning, not the making of the tween, so a delayed or later
  // sequenced tween starts from what it finds then. OnStart may destroy the target, hence the
  // second test.
  if (!captured_) {
    captured_ = true;
    Capture();
    if (onStart_) onStart_();
    if (targetGone()) return;
  }
  // Must come before the repetition arithmetic: the counting loop below would never end with a
  // zero duration.
  if (duration_ <= 0) {
    GotoLocal(0, false);
    return;
  }
  const double total = totalDuration();
  int loop = loopIndex_;
  float local;
  // The end belongs to the last repetition. With 3 loops of 2 s, elapsed 6 gives loop 2 at local
  // time 2; plain counting would give loop 3 at time 0.
  if (elapsed >= total) {
    loop = loops_ - 1;
    local = duration_;
  } else if (loops_ == 1) {
    loop = 0;
    local = static_cast<float>(elapsed);
  } else {
    // Loops are counted on as time passes; only a jump back (a sequence starting over) recounts.
    double start = loopStart_;
    // Example: duration 2, loopStart_ 6 and a jump back to 5 give whole = 2, start = 4 and later
    // local = 1. The cap keeps the cast within the range of int.
    if (elapsed < start) {
      const double whole = std::floor(elapsed / duration_);
      loop = whole > 2e9 ? 2000000000 : static_cast<int>(whole);
      start = whole * duration_;
    }
    while (elapsed >= start + duration_) {
      start += duration_;
      ++loop;
    }
    loopStart_ = start;
    local = static_cast<float>(elapsed - start);
  }
  // Yoyo mirrors the time, not the value, so odd repetitions also run the ease backwards: with
  // duration 2, local 0.5 becomes 1.5.
  auto directed = [&](int index, float t) {
    return loopType_ == LoopType::Yoyo && (index % 2) == 1 ? duration_ - t : t;
  };
  const bool newLoop = loop != loopIndex_;
  if (newLoop && loop > loopIndex_) {
    // Close the repetition that was running so its last values and callbacks are not skipped.
    GotoLocal(directed(loopIndex_, duration_), false);
    if (targetGone()) return;
  }
  loopIndex_ = loop;
  // The branch for the end does not touch loopStart_, so it is set here; a later jump back is
  // recognised by comparing with it.
  if (elapsed >= total) loopStart_ = static_cast<double>(duration_) * loop;
  GotoLocal(directed(loop, local), newLoop);
}

// A tween whose target is gone ends without OnComplete, but OnKill still runs.
void Tween::Advance(float dt) {
  if (killed_ || paused_) return;
  if (targetGone()) {
    Finish(false);
    return;
  }
  double step = dt;
  if (!started_) {
    // Time left over from the delay goes into play: with delay 0.5 and frames of 0.3, the second
    // frame reaches 0.6 and plays 0.1. The small tolerance absorbs rounding in the sum, and the
    // max keeps the step from going negative.
    delayDone_ += dt;
    if (delayDone_ + 1e-6 < delay_) return;
    started_ = true;
    step = std::max(0.0, delayDone_ - delay_);
  }
  elapsed_ += step;
  const double total = totalDuration();
  // Read before Position, which sets captured_.
  const bool firstTime = !captured_;
  Position(std::min(elapsed_, total), true);
  if (killed_) return;  // a callback killed it
  // Only a callback (OnStart, a sequence's own) can have destroyed the target just now.
  if ((firstTime || isSequence_) && targetGone()) {
    Finish(false);
    return;
  }
  if (onUpdate_) onUpdate_();
  if (elapsed_ + 1e-6 >= total) Finish(true);
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete && !targetGone()) {
    const double total = totalDuration();
    // Completing jumps to the end even during the delay. An endless tween has no end, so it stays
    // at its present time, yet OnComplete still runs.
    Position(std::isinf(total) ? elapsed_ : total);
    Finish(true);
    return;
  }
  Finish(false);
}

void Tween::Finish(bool runCallbacks) {
  if (killed_) return;
  // Set before the callbacks, so a callback that kills this tween again returns at once and
  // nothing runs twice.
  killed_ = true;
  // Hold on to ourselves: a callback may drop the last outside reference.
  auto self = weak_from_this().lock();
  if (runCallbacks && onComplete_) onComplete_();
  if (onKill_) onKill_();
}

// --- Sequence ---

void Sequence::Adopt(const TweenPtr& tween) {
  // From here the system skips this tween and drops it at its next sweep; only the sequence moves
  // it.
  tween->nested_ = true;
  if (tween->loops_ < 0) tween->loops_ = 1;  // an endless tween would never hand over
  // Without a target of its own, a sequence lives as long as something it moves does: an endless
  // swing must not outlive the obstacle it swings.
  if (tween->hasTarget() && !alive_) {
    // The items are looked at on each call, so tweens added later count too. A check that is
    // already set is kept.
    alive_ = [this] {
      for (const auto& item : items_) {
        if (item.tween && item.tween->hasTarget() && !item.tween->targetGone()) return true;
      }
      return false;
    };
  }
}

Sequence& Sequence::Append(const TweenPtr& tween) {
  if (!tween) return *this;
  Adopt(tween);
  // The start is noted without the tween's delay. In a sequence 2 s long, appending a tween with
  // delay 0.5 and duration 1 places it at 2.5 and makes the length 3.5, while Join without a delay
  // starts at 2.
  lastStart_ = duration_;
  // Delay and total duration are read now, so set them on the tween before adding it; later
  // changes do not move the items.
  items_.push_back({duration_ + tween->delay(), tween, {}, false});
  duration_ = std::max(duration_, duration_ + tween->delay() + tween->totalDuration());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // lastStart_ stays put, so a Join after an interval still goes with the last appended tween.
  duration_ += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> action) {
  items_.push_back({duration_, nullptr, std::move(action), false});
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  seconds = std::max(0.0f, seconds);
  // Every item and lastStart_ move by the same amount, which keeps the order of items_ and the
  // meaning of a later Join.
  for (auto& item : items_) item.start += seconds;
  duration_ += seconds;
  lastStart_ += seconds;
  return *this;
}

Sequence& Sequence::Insert(float time, const TweenPtr& tween) {
  if (!tween) return *this;
  Adopt(tween);
  const float start = std::max(0.0f, time) + tween->delay();
  // Goes in front of the first item that starts later, and behind those with an equal start.
  // items_ thus stays sorted by start, which GotoLocal needs to play in time order.
  auto at = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.start > start; });
  items_.insert(at, {start, tween, {}, false});
  duration_ = std::max(duration_, start + tween->totalDuration());
  return *this;
}

Sequence& Sequence::Join(const TweenPtr& tween) { return Insert(lastStart_, tween); }

// `t` is the time within one repetition. Clearing the done flags lets callbacks and OnComplete
// fire again in the new repetition; the sequence's own ease plays no part.
void Sequence::GotoLocal(float t, bool fromStart) {
  if (fromStart) {
    for (auto& item : items_) item.done = false;
  }
  // Tweens not reached yet go back to their start values, latest first, so that the earliest
  // one on a shared target has the last word; then everything reached plays in time order.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    // A tween that has not captured yet has no start value to return to, so it is left alone.
    if (it->tween && t < it->start && it->tween->captured()) it->tween->Position(0);
  }
  for (auto& item : items_) {
    if (t < item.start) continue;
    if (!item.tween) {
      if (!item.done) {
        item.done = true;
        if (item.callback) item.callback();
      }
      continue;
    }
    const float span = item.tween->totalDuration();
    // Finished tweens are positioned again at their end on each pass: start 2, span 1 and t 5 give
    // 1. On a shared target the later item therefore wins.
    item.tween->Position(std::min(t - item.start, span));
    if (!item.done && t - item.start >= span) {
      item.done = true;
      // The callback is called directly rather than through Finish, which would mark the tween
      // killed and keep it from playing in the next repetition.
      if (item.tween->onComplete_) item.tween->onComplete_();
    }
    if (!active()) return;  // a callback killed the sequence
  }
}

// --- the system ---

TweenSystem& TweenSystem::Get() {
  Engine& e = Engine::Current();
  if (auto* s = e.GetSystem<TweenSystem>()) return *s;
  return e.AddSystem<TweenSystem>();
}

void TweenSystem::Add(TweenPtr tween) {
  if (!tween) return;
  const Engine* e = Engine::TryCurrent();
  // Notes the frame of birth, or 0 when there is no engine.
  Entry entry{std::move(tween), e ? const_cast<Engine*>(e)->time().frameCount : 0};
  (stepping_ ? added_ : tweens_).push_back(std::move(entry));
}

void TweenSystem::AfterUpdate() {
  const TimeState& t = Engine::Current().time();
  Step(t.deltaTime, t.unscaledDeltaTime, t.frameCount);
}

// A negative `frame` switches off the test that holds new tweens back until the next frame.
void TweenSystem::Step(float gameDt, float realDt, int frame) {
  stepping_ = true;
  // Index loop: callbacks add tweens (to added_), never to this list.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Tweens sit all over the heap; reaching for later ones now hides most of the waiting.
    if (i + 8 < n) __builtin_prefetch(tweens_[i + 8].tween.get());
    if (i + 4 < n) tweens_[i + 4].tween->Prefetch();
    Tween& tw = *tweens_[i].tween;
    // Only flagged here, because erasing now would upset the indices of the running loop; the
    // sweep below removes it.
    if (!tw.active() || tw.nested()) {
      anyEnded_ = true;  // killed from outside, or taken into a sequence
      continue;
    }
    // A tween made during this frame starts with the next one: this frame's time came before it.
    if (frame >= 0 && tweens_[i].bornFrame >= frame) continue;
    tw.Advance(tw.realTime() ? realDt : gameDt);
    anyEnded_ = anyEnded_ || !tw.active();
  }
  stepping_ = false;
  // Sweep only when something ended (or was killed, or joined a sequence) since the last sweep.
  if (anyEnded_) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const Entry& e) { return !e.tween->active() || e.tween->nested(); }),
                  tweens_.end());
    anyEnded_ = false;
  }
  for (auto& e : added_) {
    // A tween added during the step may already have been killed or taken into a sequence, so it
    // is tested before joining the list.
    if (e.tween->active() && !e.tween->nested()) tweens_.push_back(std::move(e));
  }
  added_.clear();
}

namespace {
bool Matches(const Tween& tw, const Object* target) {
  const Object* t = tw.target();
  if (!t || !target) return false;
  if (t == target) return true;
  // A scene object and its transform count as the same target: the makers below register the
  // Transform, while callers may pass either one.
  if (auto* so = dynamic_cast<const SceneObject*>(target)) return t == &so->transform();
  if (auto* tr = dynamic_cast<const Transform*>(target)) return t == &tr->sceneObject();
  return false;
}
}  // namespace

int TweenSystem::KillTweensOf(const Object* target, bool complete) {
  int killed = 0;
  for (auto* list : {&tweens_, &added_}) {
    // A copy: completing one may start others.
    auto snapshot = *list;
    for (auto& e : snapshot) {
      if (e.tween->active() && !e.tween->nested() && Matches(*e.tween, target)) {
        // Killed entries stay in the list, inactive, until the next Step sweeps them.
        e.tween->Kill(complete);
        ++killed;
      }
    }
  }
  return killed;
}

void TweenSystem::KillAll(bool complete) {
  for (auto* list : {&tweens_, &added_}) {
    auto snapshot = *list;
    for (auto& e : snapshot) {
      // Nested tweens are reached through their sequence: completing it positions them at their
      // ends.
      if (!e.tween->nested()) e.tween->Kill(complete);
    }
  }
}

bool TweenSystem::IsTweening(const Object* target) const {
  for (const auto* list : {&tweens_, &added_}) {
    for (const auto& e : *list) {
      if (e.tween->active() && !e.tween->nested() && !e.tween->targetGone() && Matches(*e.tween, target))
        return true;
    }
  }
  return false;
}

std::size_t TweenSystem::count() const {
  std::size_t n = 0;
  for (const auto* list : {&tweens_, &added_}) {
    // Ended and nested tweens can remain in the lists until a sweep, so the list sizes would count
    // too many.
    for (const auto& e : *list) n += e.tween->active() && !e.tween->nested() ? 1 : 0;
  }
  return n;
}

void TweenSystem::Shutdown() {
  // Dropped without callbacks: the objects they would touch are about to go.
  tweens_.clear();
  added_.clear();
}

void TweenSystem::ShiftWorld(const glm::vec3& delta) {
  // A sequence moves the tweens it holds; those are in these lists too, marked nested.
  for (const auto* list : {&tweens_, &added_}) {
    for (const auto& e : *list) {
      // Shifting nested tweens here as well would move them twice, since their sequence passes the
      // shift on.
      if (e.tween->active() && !e.tween->nested()) e.tween->ShiftWorld(delta);
    }
  }
}

void Sequence::ShiftWorld(const glm::vec3& delta) {
  for (auto& item : items_) {
    // Callback items hold no tween. A nested sequence passes the shift on to its own items in
    // turn.
    if (item.tween) item.tween->ShiftWorld(delta);
  }
}

// --- makers ---

namespace {
template <class T>
std::shared_ptr<ValueTween<T>> Make(Transform& t, std::function<T()> get, std::function<void(const T&)> set,
                                    T to, float duration) {
  // The getter and setter hold the Transform by reference, so it is also given as the target: that
  // is how the tween notices it is gone before using them.
  return Tweens::To<T>(std::move(get), std::move(set), to, duration, &t);
}

// One axis of the position (world or local), the other two left as they are at each step.
TweenPtr MoveAxis(Transform& t, int axis, bool local, float to, float duration) {
  auto tw = Make<float>(
      t, [&t, axis, local] { return (local ? t.localPosition() : t.position())[axis]; },
      [&t, axis, local](const float& v) {
        // The whole position is read afresh at each step, so MoveX and MoveY can run on one
        // transform together without undoing each other.
        glm::vec3 p = local ? t.localPosition() : t.position();
        p[axis] = v;
        if (local)
          t.SetLocalPosition(p);
        else
          t.SetPosition(p);
      },
      to, duration);
  // Only world coordinates change when the world is shifted; local ones are relative to the parent
  // and need no correction.
  if (!local) tw->SetWorldShift([axis](float& v, const glm::vec3& d) { v += d[axis]; });
  return tw;
}
}  // namespace

TweenPtr Tweens::Move(Transform& t, const glm::vec3& to, float duration) {
  auto tw = Make<glm::vec3>(
      t, [&t] { return t.position(); }, [&t](const glm::vec3& v) { t.SetPosition(v); }, to, duration);
  // Without this the next step would pull the object back towards coordinates from before the
  // shift.
  tw->SetWorldShift([](glm::vec3& v, const glm::vec3& d) { v += d; });
  return tw;
}
TweenPtr Tweens::MoveX(Transform& t, float to, float duration) { return MoveAxis(t, 0, false, to, duration); }
TweenPtr Tweens::MoveY(Transform& t, float to, float duration) { return MoveAxis(t, 1, false, to, duration); }
TweenPtr Tweens::MoveZ(Transform& t, float to, float duration) { return MoveAxis(t, 2, false, to, duration); }
TweenPtr Tweens::MoveLocal(Transform& t, const glm::vec3& to, float duration) {
  return Make<glm::vec3>(
      t, [&t] { return t.localPosition(); }, [&t](const glm::vec3& v) { t.SetLocalPosition(v); }, to,
      duration);
}
TweenPtr Tweens::MoveLocalX(Transform& t, float to, float duration) {
  return MoveAxis(t, 0, true, to, duration);
}
TweenPtr Tweens::MoveLocalY(Transform& t, float to, float duration) {
  return MoveAxis(t, 1, true, to, duration);
}
TweenPtr Tweens::MoveLocalZ(Transform& t, float to, float duration) {
  return MoveAxis(t, 2, true, to, duration);
}
TweenPtr Tweens::Rotate(Transform& t, const glm::vec3& euler, float duration) {
  // The goal is an orientation, not an amount of turning: 360 degrees names the same one as 0.
  return Make<glm::quat>(
      t, [&t] { return t.rotation(); }, [&t](const glm::quat& q) { t.SetRotation(q); }, EulerDegrees(euler),
      duration);
}
TweenPtr Tweens::RotateLocal(Transform& t, const glm::vec3& euler, float duration) {
  return Make<glm::quat>(
      t, [&t] { return t.localRotation(); }, [&t](const glm::quat& q) { t.SetLocalRotation(q); },
      EulerDegrees(euler), duration);
}
TweenPtr Tweens::Scale(Transform& t, const glm::vec3& to, float duration) {
  return Make<glm::vec3>(
      t, [&t] { return t.localScale(); }, [&t](const glm::vec3& v) { t.SetLocalScale(v); }, to, duration);
}
TweenPtr Tweens::Scale(Transform& t, float to, float duration) { return Scale(t, glm::vec3(to), duration); }

TweenPtr Tweens::Color(const MaterialPtr& material, const glm::vec4& to, float duration,
                       const std::string& property) {
  // Held weakly so that a running tween does not keep the material alive; the fallback values only
  // stand in once it is gone.
  std::weak_ptr<Material> weak = material;
  auto tw = To<glm::vec4>(
      [weak, property] {
        auto m = weak.lock();
        return m ? m->GetVector(property, glm::vec4(1.0f)) : glm::vec4(1.0f);
      },
      [weak, property](const glm::vec4& c) {
        if (auto m = weak.lock()) m->SetVector(property, c);
      },
      to, duration);
  // The material is not given as a target, so this check is what ends the tween after the last
  // owner lets go.
  tw->SetAliveCheck([weak] { return !weak.expired(); });
  return tw;
}

TweenPtr Tweens::Float(const MaterialPtr& material, const std::string& property, float to, float duration) {
  std::weak_ptr<Material> weak = material;
  auto tw = To<float>(
      [weak, property] {
        auto m = weak.lock();
        return m ? m->GetFloat(property) : 0.0f;
      },
      [weak, property](const float& v) {
        if (auto m = weak.lock()) m->SetFloat(property, v);
      },
      to, duration);
  // Ends the tween with its material, as in Color.
  tw->SetAliveCheck([weak] { return !weak.expired(); });
  return tw;
}

SequencePtr Tweens::Sequence() {
  auto s = std::make_shared<engine::Sequence>();
  // Registered while still empty. Add stamps the current frame, so the caller can fill it during
  // this frame before it first advances.
  TweenSystem::Get().Add(s);
  return s;
}

}  // namespace engine
