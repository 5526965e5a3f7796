/*
 * Enters the stage's component types in the type registry and files resets for their statics, each
 * under the static's own address. The resets empty the instance references and lower the logged
 * flag, so that nothing kept in them carries over once they run.
 */
#include "game/flow/stage_types.h"

#include "engine/core/component.h"
#include "engine/core/static_reset.h"
#include "game/camera/camera_view.h"
#include "game/flow/player_view.h"
#include "game/flow/stage_view.h"
#include "game/rider/leg_ik.h"
#include "game/rider/unicycle.h"
#include "game/rider/wheel.h"

void RegisterStageTypes() {
  engine::TypeRegistry::Register<StageView>();
  engine::TypeRegistry::Register<PlayerView>();
  engine::TypeRegistry::Register<CameraView>();
  engine::TypeRegistry::Register<Unicycle>();
  engine::TypeRegistry::Register<Wheel>();
  engine::TypeRegistry::Register<LegIK>();
  // The lambda captures nothing and names the static directly, so it stays valid however late it
  // runs.
  engine::StaticResets::Add(&StageView::Instance, [] { StageView::Instance.reset(); });
  engine::StaticResets::Add(&PlayerView::Instance, [] { PlayerView::Instance.reset(); });
  engine::StaticResets::Add(&CameraView::Instance, [] { CameraView::Instance.reset(); });
  engine::StaticResets::Add(&Unicycle::Instance, [] { Unicycle::Instance.reset(); });
  engine::StaticResets::Add(&Unicycle::missingLogged, [] { Unicycle::missingLogged = false; });
  engine::StaticResets::Add(&Wheel::Instance, [] { Wheel::Instance.reset(); });
}
