/*
 * Hands the game's component types to the engine's type registry, some directly and the rest
 * through the stage, course, screen and ads helpers. It also picks the component that the
 * framework's theater pauses with, and adds resets for two statics, so that a reset leaves neither
 * a stale loaded flag nor an old constants object behind.
 */
#include "game/game_registry.h"

#include "brim/core/helper/theater.h"
#include "brim/core/render/render_studio.h"
#include "brim/core/rotator.h"
#include "engine/core/component.h"
#include "engine/core/static_reset.h"
#include "game/ads/ads_types.h"
#include "game/camera/anim_show_screen.h"
#include "game/camera/auto_destruct.h"
#include "game/camera/camera_clear_view.h"
#include "game/camera/confetti_controller.h"
#include "game/camera/pausable.h"
#include "game/camera/post_process_height_fog.h"
#include "game/camera/shining_effect.h"
#include "game/course/course_types.h"
#include "game/flow/game_status.h"
#include "game/flow/gameplay_constant.h"
#include "game/flow/stage_types.h"
#include "game/gui/save_notice.h"
#include "game/gui/screen_types.h"

void RegisterGameTypes() {
  engine::TypeRegistry::Register<GameplayConstant>();
  RegisterStageTypes();
  RegisterCourseTypes();
  RegisterScreenTypes();
  engine::TypeRegistry::Register<SaveNotice>();
  RegisterAdsTypes();
  engine::TypeRegistry::Register<PostProcessHeightFog>();
  engine::TypeRegistry::Register<ConfettiController>();
  engine::TypeRegistry::Register<ShiningEffect>();
  engine::TypeRegistry::Register<AutoDestruct>();
  engine::TypeRegistry::Register<AnimShowScreen>();
  engine::TypeRegistry::Register<Pausable>();
  engine::TypeRegistry::Register<FadesForCamera>();
  engine::TypeRegistry::Register<CameraClearView>();
  // The theater is framework code and takes its pausing component as a template argument, so the
  // game's choice is made here.
  Brim::Core::Helper::Theater::UsePauseComponent<Pausable>();
  engine::TypeRegistry::Register<Brim::Core::Rotator>();
  engine::TypeRegistry::Register<Brim::Core::RenderStudio>();
  // The static's own address identifies its reset; the lambda captures nothing because it touches
  // only a static.
  engine::StaticResets::Add(&GameStatus::stageSceneLoaded, [] { GameStatus::stageSceneLoaded = false; });
  engine::StaticResets::Add(&GameplayConstant::Instance, [] { GameplayConstant::Instance.reset(); });
}
