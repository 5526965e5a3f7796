#pragma once
// Counts short ticks (1/30 s), reports progress tick / requiredTick and calls the completion
// callback once, on the tick that reaches requiredTick; then stops itself.
#include <functional>
#include <memory>

#include "engine/core/event.h"

namespace Brim::Core {

class Waiter {
 public:
  static constexpr float tickInterval = 1.0f / 30.0f;

  Waiter(std::function<void()> completeCallback, std::function<void(float)> progressCallback, int requiredTick,
         float tickPerSecond);
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;

  // Later ticks never come and the completion callback is not called. Dropping the Waiter does
  // not dispose it: it completes on its own.
  void Dispose();

  int tick() const { return state_->tick; }
  int requiredTick() const { return state_->requiredTick; }
  float tickPerSecond() const { return tickPerSecond_; }
  bool completed() const { return state_->completed; }

 private:
  struct State {
    int tick = 0;
    int requiredTick = 0;
    bool completed = false;
    std::function<void()> complete;
    std::function<void(float)> progress;
  };
  // The timer callback holds the state: a dropped Waiter still ticks to completion.
  std::shared_ptr<State> state_;
  float tickPerSecond_;
  engine::CompositeDisposable disposable;
};

}  // namespace Brim::Core
