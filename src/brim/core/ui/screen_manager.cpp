/*
 * Moves between screens by swapping one current model for another. Transit, Back, Root and Reload
 * adjust the history and then go through Show, which disposes the old model before the next
 * factory runs. The queue is separate: Dequeue only hands back a factory, and the caller must pass
 * it on to be shown.
 */
#include "brim/core/ui/screen_manager.h"

#include <string>

#include "brim/core/ui/toolkit_error.h"
#include "engine/core/static_reset.h"

namespace Brim::Core {

namespace {
std::unique_ptr<ScreenManager>& Slot() {
  static std::unique_ptr<ScreenManager> instance;
  return instance;
}
}  // namespace

ScreenManager& ScreenManager::Instance() {
  auto& slot = Slot();
  if (!slot) {
    engine::StaticResets::Add(&Slot(), [] { Slot().reset(); });
    slot = std::make_unique<ScreenManager>();
  }
  return *slot;
}

void ScreenManager::RequireHistory(const char* operation) const {
  if (factories.empty())
    throw ToolkitError(std::string("ScreenManager.") + operation + ": the screen history is empty");
}

void ScreenManager::Show(ScreenFactoryPtr screenFactory) {
  if (IModel* model = currentModel.get()) model->Dispose();
  currentModel = nullptr;
  currentFactory = std::move(screenFactory);
  if (currentFactory) currentModel = currentFactory->Instantiate();
}

// A null factory still empties both lists, but the current screen stays, as Transit returns early.
void ScreenManager::Reset(ScreenFactoryPtr screenFactory) {
  factories.clear();
  queue.clear();
  Transit(std::move(screenFactory), false);
}

void ScreenManager::Transit(ScreenFactoryPtr screenFactory, bool replace) {
  if (!screenFactory) return;
  // Replacing pops the top before the push, so with history A, B, replacing by C gives A, C.
  if (replace && !factories.empty()) factories.pop_back();
  if (screenFactory->History()) factories.push_back(screenFactory);
  Show(std::move(screenFactory));
}

void ScreenManager::Enque(ScreenFactoryPtr screenFactory) {
  if (screenFactory) queue.push_back(std::move(screenFactory));
}

ScreenFactoryPtr ScreenManager::Dequeue() {
  if (!queue.empty()) {
    ScreenFactoryPtr next = queue.front();
    queue.pop_front();
    return next;
  }
  RequireHistory("Dequeue");
  return factories.back();
}

void ScreenManager::Back() {
  // Only a screen kept in the history has an entry to pop. From A, B with B showing, this returns
  // to A; with an off-history screen showing over them, it returns to B.
  if (currentFactory && currentFactory->History() && !factories.empty()) factories.pop_back();
  if (!factories.empty()) Show(factories.back());
}

void ScreenManager::Root() {
  RequireHistory("Root");
  factories.resize(1);
  Show(factories.front());
}

void ScreenManager::Reload() {
  RequireHistory("Reload");
  Show(factories.back());
}

}  // namespace Brim::Core
