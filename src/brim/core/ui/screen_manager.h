#pragma once
// The screen stack: a history of screen factories, a waiting queue, and moving between screens by
// disposing the current screen's model and building the next.
#include <deque>
#include <memory>
#include <vector>

#include "brim/core/ui/model.h"

namespace Brim::Core {

class IScreenFactory {
 public:
  virtual ~IScreenFactory() = default;
  // Whether the screen goes on the history stack.
  virtual bool History() const = 0;
  virtual ModelHandle Instantiate() = 0;
};

using ScreenFactoryPtr = std::shared_ptr<IScreenFactory>;

class ScreenManager {
 public:
  // Made on first use; a fresh engine starts without one.
  static ScreenManager& Instance();

  void Reset(ScreenFactoryPtr screenFactory);
  void Transit(ScreenFactoryPtr screenFactory, bool replace = false);
  void Replace(ScreenFactoryPtr screenFactory) { Transit(std::move(screenFactory), true); }
  void Enque(ScreenFactoryPtr screenFactory);
  // The next queued factory (taken off the queue), else the top of the history (left there).
  ScreenFactoryPtr Dequeue();
  void Back();
  void Root();
  void Reload();

  const std::vector<ScreenFactoryPtr>& history() const { return factories; }
  const std::deque<ScreenFactoryPtr>& waiting() const { return queue; }
  const ScreenFactoryPtr& current() const { return currentFactory; }
  IModel* currentScreen() const { return currentModel.get(); }

 private:
  void Show(ScreenFactoryPtr screenFactory);
  void RequireHistory(const char* operation) const;

  std::vector<ScreenFactoryPtr> factories;
  std::deque<ScreenFactoryPtr> queue;
  ScreenFactoryPtr currentFactory;
  ModelHandle currentModel;
};

}  // namespace Brim::Core
