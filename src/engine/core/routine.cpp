/*
 * Fills in the wait record that tells when a coroutine may resume: at a time, on a condition, next
 * frame or after a child routine.
 */
#include "engine/core/routine.h"

#include "engine/core/engine.h"

namespace engine {

void Routine::await_suspend(Handle caller) {
  RoutineWait wait;
  wait.kind = RoutineWait::Kind::Child;
  // Release gives up the handle, so the awaited Routine's destructor won't destroy a coroutine
  // handed to the scheduler. The child gets the caller's owner.
  wait.child = Engine::Current().scheduler().StartChild(caller.promise().owner, Release());
  caller.promise().wait = std::move(wait);
}

namespace detail {
namespace {
WaitAwaiter Make(RoutineWait::Kind kind, double until) {
  WaitAwaiter a;
  a.wait.kind = kind;
  a.wait.until = until;
  return a;
}
}  // namespace
}  // namespace detail

detail::WaitAwaiter WaitSeconds(double seconds) {
  // The deadline is fixed when this is called, not when it is awaited: at game time 10,
  // WaitSeconds(3.3) gives 13.3.
  return detail::Make(RoutineWait::Kind::GameTime, Engine::Current().time().time + seconds);
}

detail::WaitAwaiter WaitRealSeconds(double seconds) {
  return detail::Make(RoutineWait::Kind::RealTime, Engine::Current().time().realtimeSinceStartup + seconds);
}

detail::WaitAwaiter NextFrame() { return detail::Make(RoutineWait::Kind::Frame, 0); }

detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  detail::WaitAwaiter a;
  a.wait.kind = RoutineWait::Kind::Until;
  a.wait.condition = std::move(condition);
  return a;
}

}  // namespace engine
