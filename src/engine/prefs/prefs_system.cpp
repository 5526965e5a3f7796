/*
 * Ties a preference store to the engine's life: it saves changes at the end of a frame and on
 * pause, and makes a last-chance save on quitting, shutdown, destruction or replacement.
 */
#include "engine/prefs/prefs_system.h"

#include <cassert>

namespace engine {

PrefsSystem::PrefsSystem(std::unique_ptr<PrefsStore> store) : store_(std::move(store)) {
  assert(store_ && "a PrefsSystem needs a store");
  if (!store_) store_ = PrefsStore::InMemory();
}

PrefsSystem::~PrefsSystem() { store_->FlushBeforeExit(); }

PrefsSystem& PrefsSystem::Install(Engine& engine, std::unique_ptr<PrefsStore> store) {
  PrefsSystem& system = engine.AddSystem<PrefsSystem>(std::move(store));
  // The system dies inside ~Engine, after which the quitting event is never raised again.
  system.quitSubscription_ = engine.quitting().Subscribe([&system] { system.store_->FlushBeforeExit(); });
  return system;
}

// The old store is saved first, as its pending changes go with it. Null is ignored, so store_
// stays set.
void PrefsSystem::Replace(std::unique_ptr<PrefsStore> store) {
  if (!store) return;
  store_->FlushBeforeExit();
  store_ = std::move(store);
}

void PrefsSystem::EndFrame() { store_->FlushIfChanged(); }

void PrefsSystem::AfterApplicationPause(bool paused) {
  if (paused) store_->Flush();
}

void PrefsSystem::Shutdown() { store_->FlushBeforeExit(); }

}  // namespace engine
