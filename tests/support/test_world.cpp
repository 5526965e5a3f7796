/*
 * Runs the life cycle of the engine that each test gets: statics are cleared by the engine's own
 * resets and then the hooks registered here, before an engine is built and again after it is
 * destroyed.
 */
#include "support/test_world.h"

#include <vector>

#include "engine/core/static_reset.h"
#include "engine/prefs/prefs_system.h"

namespace testing_support {

namespace {
// A function-local static is built on first use, so hooks may register during static
// initialisation in another source file.
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

void AddStaticReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetStatics() {
  engine::StaticResets::RunAll();
  for (auto& r : Resets()) r();
}

void TestWorld::SetUp() {
  engine::Log::ClearCapture();
  ResetStatics();
  engine_ = std::make_unique<engine::Engine>();
  engine::PrefsSystem::Install(*engine_, engine::PrefsStore::InMemory(&prefsFile_));
  engine_->AddSystem<engine::AudioSystem>(audioOutput());
  ConfigureEngine(*engine_);
}

void TestWorld::TearDown() {
  engine_.reset();
  ResetStatics();
}

void TestWorld::Restart() {
  // Destroyed explicitly, since assigning the new engine directly would build it while the old one
  // was still alive.
  engine_.reset();
  ResetStatics();
  engine_ = std::make_unique<engine::Engine>();
  engine::PrefsSystem::Install(*engine_, engine::PrefsStore::InMemory(&prefsFile_));
  engine_->AddSystem<engine::AudioSystem>(audioOutput());
  ConfigureEngine(*engine_);
}

}  // namespace testing_support
