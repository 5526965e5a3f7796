#include "app/game_setup.h"

namespace skywheel {

void InstallGame(engine::Engine& engine, const CommonOptions& options) {
  (void)options;
  // The game's scenes arrive with the stage flow; until then the run is an empty scene.
  engine.scenes().Register("Empty", [](engine::Scene&) {});
  engine.scenes().LoadNow("Empty");
}

}  // namespace skywheel
