/*
 * Drives coroutines, calls by method name and timers from one Run per frame, in that order. Each
 * kind lives in a list of heap entries, so an entry keeps its address when the list grows.
 * Stopping or cancelling during a pass only marks an entry; the sweep at the end of Run frees it,
 * which lets callbacks stop or start work freely while the lists are being walked. running_ tells
 * the other methods that coroutine code may be on the stack.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {

namespace {
constexpr double kEpsilon = 1e-6;  // 45 frames of 1/60 s is not exactly 0.75 s
// Caps the catch-up of one timer. With a period of 0.0001 s, a 0.25 s frame makes about 2500 ticks
// due: 1000 run now and the rest stay due for later frames.
constexpr int kMaxTicksPerFrame = 1000;
}  // namespace

// owner reads empty once the behaviour is destroyed, while ownerKey keeps the plain address.
// ownerKey is only compared, never dereferenced.
struct Scheduler::RoutineEntry {
  std::uint64_t id;
  Ref<Behaviour> owner;
  const Behaviour* ownerKey;
  Routine::Handle handle;
  int suspendFrame = 0;
  bool done = false;
};

// due is in game time. A repeat of zero or less means a single call.
struct Scheduler::InvokeEntry {
  Ref<Behaviour> owner;
  const Behaviour* ownerKey;
  std::string method;
  double due;
  double repeat;
  bool cancelled = false;
};

struct Scheduler::TimerEntry {
  double period;
  double next;
  std::function<void()> action;
  bool realTime;
  bool repeat;
  // Shared with the Disposable, which may outlive the scheduler.
  std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
  for (auto* e : routines_) {
    if (e->handle) e->handle.destroy();
    delete e;
  }
  for (auto* e : invokes_) delete e;
  for (auto* e : timers_) delete e;
}

// While running_ is set, the coroutine may be the one executing, and destroying a coroutine that
// is not suspended is undefined behaviour. It is then only marked, and SweepRoutines destroys the
// handle.
void Scheduler::DestroyEntry(RoutineEntry& entry) {
  entry.done = true;
  if (!running_ && entry.handle) {
    auto h = entry.handle;
    entry.handle = {};
    h.destroy();
  }
}

// Runs the coroutine to its next suspension and returns false if it ended or threw. An exception
// is logged and ends that routine alone.
bool Scheduler::Resume(RoutineEntry& entry) {
  // Clears the old wait first, so a suspension that sets no new one counts as None and resumes in
  // the next frame.
  entry.handle.promise().wait = {};
  entry.handle.resume();
  auto& promise = entry.handle.promise();
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& ex) {
      Log::Error(std::string("Routine failed: ") + ex.what());
    } catch (...) {
      Log::Error("Routine failed with an unknown error");
    }
    entry.done = true;
    return false;
  }
  if (entry.handle.done()) {
    entry.done = true;
    return false;
  }
  if (Engine* e = Engine::TryCurrent()) entry.suspendFrame = e->time().frameCount;
  return true;
}

RoutineHandle Scheduler::Start(Behaviour& owner, Routine routine) {
  return RoutineHandle{StartChild(&owner, routine.Release())};
}

// Takes over the coroutine handle. The routine may already be finished on return; its id then
// simply reads as not running.
std::uint64_t Scheduler::StartChild(Behaviour* owner, Routine::Handle child) {
  auto* entry = new RoutineEntry{nextId_++, Ref<Behaviour>(owner), owner, child};
  child.promise().owner = owner;
  routines_.push_back(entry);
  // Runs at once up to its first wait.
  const bool wasRunning = running_;
  // Blocks destruction and sweeping while the coroutine runs, so entry is still valid below. The
  // former value is restored because this call can be nested inside Run or another routine.
  running_ = true;
  Resume(*entry);
  running_ = wasRunning;
  return entry->id;
}

void Scheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (auto* e : routines_) {
    if (e->id == handle.id && !e->done) DestroyEntry(*e);
  }
}

void Scheduler::StopAll(const Behaviour& owner) {
  for (auto* e : routines_) {
    if (e->ownerKey == &owner && !e->done) DestroyEntry(*e);
  }
  if (!running_) SweepRoutines();
}

void Scheduler::SweepRoutines() {
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](RoutineEntry* e) {
                                   if (!e->done) return false;
                                   if (e->handle) e->handle.destroy();
                                   delete e;
                                   return true;
                                 }),
                  routines_.end());
}

// An id that is no longer listed counts as finished, so a waiting parent continues even after its
// child has been swept.
bool Scheduler::IsRunning(RoutineHandle handle) const {
  for (auto* e : routines_) {
    if (e->id == handle.id) return !e->done;
  }
  return false;
}

std::size_t Scheduler::routineCount() const {
  return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto* e) { return !e->done; }));
}

std::size_t Scheduler::timerCount() const {
  return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), [](auto* e) { return !*e->cancelled; }));
}

bool Scheduler::Due(const RoutineEntry& entry, const TimeState& time) const {
  const RoutineWait& w = entry.handle.promise().wait;
  switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::Frame:
      // A routine suspended in frame 10 is due from frame 11, so one started earlier in a frame is
      // not resumed again by that frame's Run.
      return time.frameCount > entry.suspendFrame;
    case RoutineWait::Kind::GameTime:
      return time.time + kEpsilon >= w.until;
    case RoutineWait::Kind::RealTime:
      return time.realtimeSinceStartup + kEpsilon >= w.until;
    case RoutineWait::Kind::Until:
      return !w.condition || w.condition();
    case RoutineWait::Kind::Child:
      // A child that was stopped or failed also counts as ended and releases the parent.
      return !IsRunning(RoutineHandle{w.child});
  }
  return true;
}

void Scheduler::Invoke(Behaviour& owner, std::string method, double delay, double repeat) {
  // Checking the name now reports a wrong one at the call; Run would skip it silently.
  if (!owner.type().FindMethod(method)) {
    Log::Error("Invoke: '" + owner.type().name + "' has no operation named '" + method + "'");
    return;
  }
  const double now = Engine::Current().time().time;
  invokes_.push_back(new InvokeEntry{Ref<Behaviour>(&owner), &owner, std::move(method), now + std::max(0.0, delay), repeat});
}

// Only marks entries, so a method may cancel its own repetition while Run is walking the list.
void Scheduler::CancelInvoke(const Behaviour& owner, std::string_view method) {
  for (auto* e : invokes_) {
    if (e->ownerKey == &owner && (method.empty() || e->method == method)) e->cancelled = true;
  }
}

bool Scheduler::IsInvoking(const Behaviour& owner, std::string_view method) const {
  for (auto* e : invokes_) {
    if (!e->cancelled && e->ownerKey == &owner && e->owner && (method.empty() || e->method == method)) return true;
  }
  return false;
}

Disposable Scheduler::Interval(double periodSeconds, std::function<void()> tick, bool realTime) {
  const TimeState& t = Engine::Current().time();
  const double now = realTime ? t.realtimeSinceStartup : t.time;
  // The lower bound keeps next moving forward; with a period of zero the catch-up loop would use
  // up its tick limit every frame.
  const double period = std::max(periodSeconds, 1e-4);
  auto* entry = new TimerEntry{period, now + period, std::move(tick), realTime, true};
  timers_.push_back(entry);
  // The Disposable holds the shared flag and not the entry, so disposing it after the entry was
  // freed is harmless.
  return Disposable([flag = entry->cancelled] { *flag = true; });
}

Disposable Scheduler::After(double delaySeconds, std::function<void()> action, bool realTime) {
  const TimeState& t = Engine::Current().time();
  const double now = realTime ? t.realtimeSinceStartup : t.time;
  auto* entry = new TimerEntry{delaySeconds, now + std::max(0.0, delaySeconds), std::move(action), realTime, false};
  timers_.push_back(entry);
  return Disposable([flag = entry->cancelled] { *flag = true; });
}

void Scheduler::Run(const TimeState& time) {
  running_ = true;
  // Routines (new ones started during this pass wait for the next frame).
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines_[i];
    if (e->done) continue;
    // The owner is gone, so its coroutine must not run again; the sweep frees it.
    if (!e->owner) {
      e->done = true;
      continue;
    }
    if (Due(*e, time)) Resume(*e);
  }
  // Delayed calls by name.
  const std::size_t m = invokes_.size();
  // The count is taken after the routine pass: calls queued by routines can run in this frame,
  // those queued by these calls wait for the next.
  for (std::size_t i = 0; i < m; ++i) {
    InvokeEntry* e = invokes_[i];
    if (e->cancelled) continue;
    Behaviour* owner = e->owner.get();
    if (!owner) {
      e->cancelled = true;
      continue;
    }
    if (time.time + kEpsilon < e->due) continue;
    if (e->repeat > 0) {
      // Moves on by one step and calls once per frame. With due 1.0, repeat 0.5 and time 2.2, this
      // frame makes one call and due becomes 1.5; the missed calls follow one per frame.
      e->due += e->repeat;
    } else {
      e->cancelled = true;
    }
    if (const MethodInfo* method = owner->type().FindMethod(e->method)) method->call(*owner);
  }
  // Interval timers.
  const std::size_t k = timers_.size();
  for (std::size_t i = 0; i < k; ++i) {
    TimerEntry* e = timers_[i];
    const double now = e->realTime ? time.realtimeSinceStartup : time.time;
    int ticks = 0;
    // With a period of 0.1, next at 0.1 and now at 0.35, the action runs three times and next ends
    // at 0.4. The flag is read again before each tick, so disposing the timer inside a tick drops
    // the remaining ones.
    while (!*e->cancelled && now + kEpsilon >= e->next && ticks < kMaxTicksPerFrame) {
      ++ticks;
      if (e->repeat) {
        e->next += e->period;
      } else {
        *e->cancelled = true;
      }
      auto action = e->action;  // the action may dispose its own timer
      action();
    }
  }
  running_ = false;
  // Sweep what finished.
  SweepRoutines();
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                [](InvokeEntry* e) {
                                  if (!e->cancelled) return false;
                                  delete e;
                                  return true;
                                }),
                 invokes_.end());
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [](TimerEntry* e) {
                                 if (!*e->cancelled) return false;
                                 delete e;
                                 return true;
                               }),
                timers_.end());
}

}  // namespace engine
