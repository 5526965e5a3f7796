#include "sdk/service_queue.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace sdk {

namespace {

class ServiceQueueSystem : public engine::System {
 public:
  void Post(std::function<void()> action, double dueTime) {
    items_.push_back({dueTime, nextOrder_++, std::move(action)});
  }
  std::size_t size() const { return items_.size(); }

  // Step 5 of the frame: after the updates and routines, like the other deferred work.
  void AfterUpdate() override {
    // Frames add up their steps in floating point: 30 steps of 1/60 s must count as half a second.
    const double now = engine::Engine::Current().time().realtimeSinceStartup + 1e-9;
    // What is due now, in posting order; actions posted while these run wait for the next frame.
    std::vector<Item> due;
    std::vector<Item> later;
    for (auto& item : items_) (item.dueTime <= now ? due : later).push_back(std::move(item));
    items_ = std::move(later);
    std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
      return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.order < b.order;
    });
    for (auto& item : due) item.action();
  }

 private:
  struct Item {
    double dueTime;
    std::size_t order;
    std::function<void()> action;
  };
  std::vector<Item> items_;
  std::size_t nextOrder_ = 0;
};

ServiceQueueSystem& QueueOf(engine::Engine& engine) {
  if (auto* system = engine.GetSystem<ServiceQueueSystem>()) return *system;
  return engine.AddSystem<ServiceQueueSystem>();
}

}  // namespace

void ServiceQueue::Post(std::function<void()> action, double delaySeconds) {
  auto& engine = engine::Engine::Current();
  QueueOf(engine).Post(std::move(action), engine.time().realtimeSinceStartup + delaySeconds);
}

std::size_t ServiceQueue::Pending() {
  auto* engine = engine::Engine::TryCurrent();
  auto* system = engine ? engine->GetSystem<ServiceQueueSystem>() : nullptr;
  return system ? system->size() : 0;
}

}  // namespace sdk
