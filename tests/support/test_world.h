#pragma once
// The test world: a fresh engine per test (headless, fixed 1/60 s frames), a clean log capture,
// and ways to step frames and seconds. Every static of the game and toolkit is reset through the
// reset hooks registered here, so tests never leak into each other.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"

namespace testing_support {

// Registers a function that clears some static state; every TestWorld runs them all on set-up
// and tear-down. Layers register their own (e.g. the game's static Instance fields).
void AddStaticReset(std::function<void()> reset);
void ResetStatics();

class TestWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  engine::Engine& engine() { return *engine_; }
  engine::Scene& scene() { return engine_->scenes().active(); }
  void StepFrames(int frames) { engine_->StepFrames(frames); }
  void StepSeconds(double seconds) { engine_->StepSeconds(seconds); }
  // Tears the engine down and makes a new one (a relaunch, for persistence tests).
  void Restart();
  virtual void ConfigureEngine(engine::Engine&) {}
  // Every test engine has audio; by default silent, recording what played (recordedAudio()).
  virtual engine::AudioOutput audioOutput() const { return engine::AudioOutput::Silent; }
  engine::AudioSystem& audio() { return *engine_->GetSystem<engine::AudioSystem>(); }
  // Null when audioOutput() chose another backend.
  engine::SilentAudioBackend* recordedAudio() { return audio().silent(); }

  // The "file" of the in-memory preference store: it outlives Restart(), as a file would.
  engine::PrefsMemoryFile prefsFile_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
