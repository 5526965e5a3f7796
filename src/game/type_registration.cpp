/*
 * Fills the type registry by calling one registration function per module or layer: the engine's
 * first, then the two libraries built on it, and the game's own types last. A new type in a
 * covered group belongs in that group's function.
 */
#include "game/type_registration.h"

#include "brim/core/sound/sound_local_assets.h"
#include "brim/core/ui/ui_types.h"
#include "engine/anim/anim_assets.h"
#include "engine/audio/register.h"
#include "engine/content/content_types.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "engine/spline/spline_mesh.h"
#include "engine/ui/ui_types.h"
#include "game/game_registry.h"
#include "kestrel/gui/gui_registry.h"
#include "kestrel/input/input_manager.h"

namespace skywheel {

void RegisterAllTypes() {
  engine::RegisterContentTypes();
  engine::RegisterAnimTypes();
  engine::RegisterSplineTypes();
  engine::RegisterRenderComponents();
  engine::RegisterAudioComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterUiTypes();
  Brim::Core::UI::RegisterScreenToolkitTypes();
  Brim::Core::Sound::SoundLocalAssets::RegisterAssetCheck();
  // Registered directly by type, whereas the neighbouring GUI types go in through their group's
  // function.
  engine::TypeRegistry::Register<Kestrel::InputManager>();
  Kestrel::GUI::RegisterGUITypes();
  RegisterGameTypes();
}

}  // namespace skywheel
