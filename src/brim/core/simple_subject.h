#pragma once
// A payload-free event: subscribers are called in subscription order on OnNext().
#include <functional>

#include "engine/core/event.h"

namespace Brim::Core {

class ISimpleObservable {
 public:
  virtual ~ISimpleObservable() = default;
  virtual engine::Disposable Subscribe(std::function<void()> action) = 0;
};

class SimpleSubject : public ISimpleObservable {
 public:
  SimpleSubject() = default;
  SimpleSubject(const SimpleSubject&) = delete;
  SimpleSubject& operator=(const SimpleSubject&) = delete;

  engine::Disposable Subscribe(std::function<void()> action) override {
    return hiddenSubject.Subscribe(std::move(action));
  }
  void OnNext() { hiddenSubject.Raise(); }
  std::size_t subscriberCount() const { return hiddenSubject.subscriberCount(); }
  // Drops every subscriber (a fresh engine starts without them).
  void Clear() { hiddenSubject.Clear(); }

 private:
  engine::Event<> hiddenSubject;
};

}  // namespace Brim::Core
