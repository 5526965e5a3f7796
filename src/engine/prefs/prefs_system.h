#pragma once
// Puts a preference store into the engine's frame: what changed during a frame is written at the
// end of that frame, and everything pending is written on application pause, quit and shutdown
// (a phone may kill a paused game without another word).
#include <memory>

#include "engine/core/engine.h"
#include "engine/prefs/prefs_store.h"

namespace engine {

class PrefsSystem : public System {
 public:
  static constexpr SystemRank kRank = SystemRank::Preferences;
  explicit PrefsSystem(std::unique_ptr<PrefsStore> store);
  // Also writes what objects changed while their scenes were torn down, after Shutdown().
  ~PrefsSystem() override;
  // Adds the system to `engine` with `store` and flushes when the engine is asked to quit.
  static PrefsSystem& Install(Engine& engine, std::unique_ptr<PrefsStore> store);

  PrefsStore& store() { return *store_; }
  // Swaps in another store; the old one writes what it still holds first.
  void Replace(std::unique_ptr<PrefsStore> store);

  void EndFrame() override;
  void AfterApplicationPause(bool paused) override;
  void Shutdown() override;

 private:
  std::unique_ptr<PrefsStore> store_;
  Disposable quitSubscription_;
};

}  // namespace engine
