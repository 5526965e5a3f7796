#pragma once
// Puts the engine's systems and the game's scenes into a fresh engine: what every run shares,
// windowed, headless and in integration tests.
#include "app/commands.h"
#include "engine/core/engine.h"

namespace skywheel {

void InstallGame(engine::Engine& engine, const CommonOptions& options);

}  // namespace skywheel
