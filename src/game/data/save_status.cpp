/*
 * Decides whether progress can be stored, and why not. A callback at the end of each frame notes
 * whether the store still holds unwritten changes; Reason() weighs that note against the store's
 * present state, and CanSave() is true when no reason comes back. The flags are static and shared,
 * so a registered reset clears them together.
 */
#include "game/data/save_status.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "engine/prefs/prefs_system.h"

bool SaveStatus::expected_ = false;
bool SaveStatus::watching_ = false;
bool SaveStatus::writeFailing_ = false;
bool SaveStatus::reported_ = false;

namespace {
engine::PrefsStore* Store() {
  engine::Engine* e = engine::Engine::TryCurrent();
  auto* prefs = e ? e->GetSystem<engine::PrefsSystem>() : nullptr;
  return prefs ? &prefs->store() : nullptr;
}
}  // namespace

void SaveStatus::Reset() { expected_ = watching_ = writeFailing_ = reported_ = false; }

void SaveStatus::ExpectStoredOnDisk(bool expected) {
  engine::StaticResets::Add(&expected_, &SaveStatus::Reset);
  expected_ = expected;
  Watch();
}

// The store writes at the end of every frame that changed something; one still holding changes
// after that write could not write them.
void SaveStatus::Watch() {
  engine::Engine* e = engine::Engine::TryCurrent();
  // Without an engine watching_ stays false, so a later call tries again; once it is set, further
  // calls do not subscribe twice.
  if (watching_ || !e) return;
  engine::StaticResets::Add(&expected_, &SaveStatus::Reset);
  watching_ = true;
  e->frameEnded().Subscribe([] {
    engine::PrefsStore* store = Store();
    // Set before CanSave() below, which reads it through Reason(). A read-only store is left out
    // because Reason() names that cause itself.
    writeFailing_ = store && store->dirty() && store->writable();
    if (!reported_ && !CanSave()) {
      reported_ = true;
      engine::Log::Warning("progress cannot be saved: " + Reason() +
                           "; the game goes on, and what is already stored is kept as it is");
    }
  });
}

std::string SaveStatus::Reason() {
  engine::PrefsStore* store = Store();
  if (!store) return "there is no preference store";
  // A store without a path counts as able to save unless a folder was expected, and its unwritten
  // changes are not looked at.
  if (store->path().empty()) return expected_ ? "the data folder could not be used" : std::string();
  if (!store->writable()) {
    return "the data in " + store->location() + " is read-only" +
           (store->readOnlyReason().empty() ? "" : " (" + store->readOnlyReason() + ")");
  }
  // A write that got through since the frame ended (the last one, at quit) ends the failure.
  const bool failing = writeFailing_ && store->dirty();
  // Asked before the general failure, so a lock is named instead of a full disk.
  if (failing && !store->lockedOut().empty()) return "saving waits for a lock: " + store->lockedOut();
  if (failing) return "writing " + store->location() + " fails (is the disk full or read-only?)";
  return {};
}

bool SaveStatus::CanSave() {
  Watch();
  return Reason().empty();
}
