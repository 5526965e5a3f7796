#include "app/game_setup.h"

#include "app/services_setup.h"
#include "game/type_registration.h"
#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/audio/audio_system.h"
#include "engine/content/templates.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_system.h"
#include "engine/prefs/prefs_folder.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_input.h"
#include "game/data/save_status.h"

namespace skywheel {

namespace {
template <class S, class... Args>
void Ensure(engine::Engine& engine, Args&&... args) {
  if (!engine.GetSystem<S>()) engine.AddSystem<S>(std::forward<Args>(args)...);
}
}  // namespace

void InstallGame(engine::Engine& engine, const CommonOptions& options) {
  // The player's store, unless the caller (a test) brought one of its own.
  if (!engine.GetSystem<engine::PrefsSystem>()) {
    engine::PrefsSystem::Install(engine, engine::OpenPreferenceStore(options.dataDir));
    SaveStatus::ExpectStoredOnDisk(true);
  }
  InstallServices(engine, options);
  // The frame's systems, in the order their hooks run. A caller may have added one already (the
  // windowed run brings its GL renderer, headless runs silent audio). Input comes first so the
  // touch list is built before the interface and the game read it.
  Ensure<engine::InputSystem>(engine);
  Ensure<engine::UiSystem>(engine);
  Ensure<engine::PhysicsSystem>(engine);
  Ensure<engine::TweenSystem>(engine);
  Ensure<engine::AnimationSystem>(engine);
  Ensure<engine::AudioSystem>(engine, engine::AudioOutput::Auto);  // silence where there is no device
  Ensure<engine::RenderSystem>(engine);  // draws nothing headless, still walks cameras and effects
  RegisterAllTypes();
  // A scene without a builder comes from "Scenes/<name>".
  engine::InstallSceneFiles(engine.scenes());
  // An empty scene for tools and tests that want the engine without the game.
  engine.scenes().Register("Empty", [](engine::Scene&) {});
  // The game starts on its splash, which loads "Main" after 3.3 s.
  if (!engine.scenes().LoadNow(kFirstScene)) engine.scenes().LoadNow("Empty");
}

}  // namespace skywheel
