#include "app/game_setup.h"

#include "engine/anim/anim_assets.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/register.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/register.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_types.h"
#include "brim/core/ui/ui_types.h"
#include "game/game_registry.h"
#include "kestrel/input/input_manager.h"
#include "engine/content/templates.h"
#include "engine/prefs/prefs_folder.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/register.h"
#include "engine/render/render_system.h"
#include "engine/spline/spline_mesh.h"

namespace skywheel {

void InstallGame(engine::Engine& engine, const CommonOptions& options) {
  // The player's store, unless the caller (a test) brought one of its own.
  if (!engine.GetSystem<engine::PrefsSystem>()) {
    engine::PrefsSystem::Install(engine, engine::OpenPlayerPrefs(options.dataDir));
  }
  // Headless runs and tests draw nothing but still walk cameras and image effects.
  if (!engine.GetSystem<engine::RenderSystem>()) engine.AddSystem<engine::RenderSystem>();
  engine::RegisterRenderComponents();
  // The sound device, or silence where there is none; headless callers add a silent one first.
  if (!engine.GetSystem<engine::AudioSystem>())
    engine.AddSystem<engine::AudioSystem>(engine::AudioOutput::Auto);
  engine::RegisterAudioComponents();
  // Content: clips, controllers, splines; a scene without a builder comes from "Scenes/<name>".
  engine::RegisterAnimTypes();
  engine::RegisterSplineTypes();
  engine::InstallSceneFiles(engine.scenes());
  // The game's scenes arrive with the stage flow; until then the run is an empty scene.
  engine.scenes().Register("Empty", [](engine::Scene&) {});
  engine.scenes().LoadNow("Empty");
}

}  // namespace skywheel
