#pragma once
// Runs routines, delayed calls by name and periodic interval timers, once per frame after OnUpdate.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Behaviour;
struct TimeState;

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();

  RoutineHandle Start(Behaviour& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Behaviour& owner);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t routineCount() const;

  void Invoke(Behaviour& owner, std::string method, double delay, double repeat);
  void CancelInvoke(const Behaviour& owner, std::string_view method);  // empty = all of owner's
  bool IsInvoking(const Behaviour& owner, std::string_view method) const;

  // Calls `tick` every `periodSeconds` (game time unless realTime) until the Disposable is disposed.
  // The first tick comes one period after the call. A frame longer than the period delivers
  // every tick it covered, in order.
  Disposable Interval(double periodSeconds, std::function<void()> tick, bool realTime = false);
  // Calls `action` once after `delaySeconds`.
  Disposable After(double delaySeconds, std::function<void()> action, bool realTime = false);
  // Interval and delayed-call timers not yet disposed or finished.
  std::size_t timerCount() const;

  // Step 5 of the frame.
  void Run(const TimeState& time);
  // Starts a routine awaited by a running one (Routine::await_suspend).
  std::uint64_t StartChild(Behaviour* owner, Routine::Handle child);

 private:
  struct RoutineEntry;
  struct InvokeEntry;
  struct TimerEntry;
  bool Resume(RoutineEntry& entry);
  bool Due(const RoutineEntry& entry, const TimeState& time) const;
  void DestroyEntry(RoutineEntry& entry);
  void SweepRoutines();  // frees finished routines (never while they run)

  std::vector<RoutineEntry*> routines_;
  std::vector<InvokeEntry*> invokes_;
  std::vector<TimerEntry*> timers_;
  std::uint64_t nextId_ = 1;
  bool running_ = false;
};

}  // namespace engine
