#include "brim/core/ticker.h"
#include "brim/core/waiter.h"
#include "engine/core/engine.h"

namespace Brim::Core {

Ticker::Ticker(float tickPerSecond) : tick_(std::make_shared<SimpleSubject>()), tickPerSecond_(tickPerSecond) {
  // The period in milliseconds is formed in single precision, as the timer is specified in ms.
  const float periodMs = tickPerSecond * 1000.0f;
  std::weak_ptr<SimpleSubject> tick = tick_;
  disposable.Add(engine::Engine::Current().scheduler().Interval(periodMs / 1000.0, [tick] {
    if (auto t = tick.lock()) t->OnNext();
  }));
}

Ticker::~Ticker() { Dispose(); }

void Ticker::Dispose() { disposable.Dispose(); }

Waiter::Waiter(std::function<void()> completeCallback, std::function<void(float)> progressCallback, int requiredTick,
               float tickPerSecond)
    : state_(std::make_shared<State>()), tickPerSecond_(tickPerSecond) {
  state_->requiredTick = requiredTick;
  state_->complete = std::move(completeCallback);
  state_->progress = std::move(progressCallback);
  const float periodMs = tickInterval * 1000.0f;
  auto self = std::make_shared<engine::Disposable>();
  // Held strongly: a waiter nobody keeps still completes; Dispose() ends it early.
  *self = engine::Engine::Current().scheduler().Interval(periodMs / 1000.0, [s = state_, self] {
    if (s->completed) {
      self->Dispose();
      return;
    }
    s->tick += 1;
    if (s->progress) s->progress(static_cast<float>(s->tick) / static_cast<float>(s->requiredTick));
    if (s->tick >= s->requiredTick) {
      s->completed = true;
      if (s->complete) s->complete();
      self->Dispose();  // completes once, then stops itself
    }
  });
  disposable.Add(*self);
}

void Waiter::Dispose() { disposable.Dispose(); }

}  // namespace Brim::Core
