#pragma once
// Puts the engine's systems and the game's scenes into a fresh engine: what every run shares,
// windowed, headless and in integration tests.
#include "app/commands.h"
#include "engine/core/engine.h"

namespace skywheel {

// The scene a launch starts in (from "Scenes/Splash").
inline constexpr const char* kFirstScene = "Splash";

void InstallGame(engine::Engine& engine, const CommonOptions& options);

}  // namespace skywheel
