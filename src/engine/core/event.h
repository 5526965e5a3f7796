#pragma once
// Multicast events and the disposables that end a subscription.
//
// Raising an event calls the subscribers present when the raise began, in subscription order:
// subscribing or disposing while an event is being raised takes effect from the next raise.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A handle that ends something (a subscription, a timer) when disposed. Copies share the same
// underlying action; disposing twice does nothing. Dropping a Disposable does NOT dispose it.
class Disposable {
 public:
  Disposable() = default;
  explicit Disposable(std::function<void()> onDispose)
      : state_(std::make_shared<State>(State{std::move(onDispose), false})) {}

  void Dispose() {
    if (!state_ || state_->disposed) return;
    state_->disposed = true;
    auto action = std::move(state_->onDispose);
    if (action) action();
  }
  bool disposed() const { return !state_ || state_->disposed; }
  explicit operator bool() const { return state_ != nullptr; }

 private:
  struct State {
    std::function<void()> onDispose;
    bool disposed;
  };
  std::shared_ptr<State> state_;
};

// Holds many disposables and disposes them together; anything added after Dispose() is disposed at once.
class CompositeDisposable {
 public:
  void Add(Disposable d) {
    if (disposed_) {
      d.Dispose();
      return;
    }
    items_.push_back(std::move(d));
  }
  void Dispose() {
    if (disposed_) return;
    disposed_ = true;
    auto items = std::move(items_);
    for (auto& d : items) d.Dispose();
  }
  // Disposes what it holds but stays usable.
  void Clear() {
    auto items = std::move(items_);
    items_.clear();
    for (auto& d : items) d.Dispose();
  }
  bool disposed() const { return disposed_; }
  std::size_t size() const { return items_.size(); }

 private:
  std::vector<Disposable> items_;
  bool disposed_ = false;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Disposable Subscribe(Handler handler) {
    auto slot = std::make_shared<Slot>(Slot{std::move(handler), false});
    slots_->push_back(slot);
    std::weak_ptr<Slots> weakSlots = slots_;
    std::weak_ptr<Slot> weakSlot = slot;
    return Disposable([weakSlots, weakSlot] {
      auto slots = weakSlots.lock();
      auto s = weakSlot.lock();
      if (!slots || !s) return;
      s->removed = true;
      slots->erase(std::remove(slots->begin(), slots->end(), s), slots->end());
    });
  }

  void Raise(Args... args) const {
    if (slots_->empty()) return;
    // Snapshot: changes made by handlers apply from the next raise.
    auto snapshot = *slots_;
    for (auto& slot : snapshot) {
      if (slot->handler) slot->handler(args...);
    }
  }
  void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

  std::size_t subscriberCount() const { return slots_->size(); }
  void Clear() { slots_->clear(); }

 private:
  struct Slot {
    Handler handler;
    bool removed;
  };
  using Slots = std::vector<std::shared_ptr<Slot>>;
  std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

}  // namespace engine
