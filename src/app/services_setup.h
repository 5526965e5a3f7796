#pragma once
// Puts the outside services in place for a run: the service journals go to the data folder of
// the preference store (when it keeps a file), and `--ads simulated` selects the device path with
// the simulated ad network.
#include "app/commands.h"
#include "engine/core/engine.h"

namespace skywheel {

void InstallServices(engine::Engine& engine, const CommonOptions& options);

}  // namespace skywheel
