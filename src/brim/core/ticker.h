#pragma once
// Raises Tick once per period until disposed. The period is `tickPerSecond` seconds, the name
// notwithstanding (0.5 = a tick every half second).
#include "brim/core/simple_subject.h"
#include "engine/core/event.h"

namespace Brim::Core {

class Ticker {
 public:
  explicit Ticker(float tickPerSecond);
  ~Ticker();  // disposes: a dropped ticker never ticks again
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

  void Dispose();

  SimpleSubject& Tick() { return *tick_; }
  float tickPerSecond() const { return tickPerSecond_; }

 private:
  // Shared with the timer's callback (weakly), so a tick never reaches a dropped ticker.
  std::shared_ptr<SimpleSubject> tick_;
  float tickPerSecond_;
  engine::CompositeDisposable disposable;
};

}  // namespace Brim::Core
