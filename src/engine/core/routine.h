#pragma once
// Timed routines written as C++20 coroutines. The only engine header that includes <coroutine>
// (through coroutine_compat.h, which also serves the web build's older standard library).
//
//   engine::Routine Splash() {
//     co_await engine::WaitSeconds(3.3f);
//     engine::Scenes::Load("Main");
//   }
//   ... StartRoutine(Splash());
//
// A routine runs at once up to its first wait, then resumes once per frame after OnUpdate when
// its wait is over. It belongs to the behaviour that started it and dies with it (and stops when
// that behaviour's object is deactivated). Awaiting another Routine runs it to its end first.
#include "engine/core/coroutine_compat.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Behaviour;

struct RoutineWait {
  enum class Kind { None, Frame, GameTime, RealTime, Until, Child };
  Kind kind = Kind::None;
  double until = 0;  // game or real time at which it wakes
  std::function<bool()> condition;
  std::uint64_t child = 0;  // routine id being awaited
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Behaviour* owner = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // co_await on a routine: the awaited one starts now and the caller resumes after it finished.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(Handle caller);
  void await_resume() noexcept {}

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// A started routine, to stop it later. A handle of a finished or stopped routine does nothing.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time (scaled; stops while the time scale is 0).
detail::WaitAwaiter WaitSeconds(double seconds);
// Waits `seconds` of real time, regardless of the time scale.
detail::WaitAwaiter WaitRealSeconds(double seconds);
// Waits until the next frame.
detail::WaitAwaiter NextFrame();
// Waits until `condition` returns true (checked once per frame).
detail::WaitAwaiter WaitUntil(std::function<bool()> condition);

}  // namespace engine
