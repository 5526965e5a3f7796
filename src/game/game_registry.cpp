#include "game/game_registry.h"

#include "engine/core/component.h"
#include "engine/core/static_reset.h"
#include "game/flow/game_status.h"
#include "game/flow/gameplay_constant.h"

void RegisterGameTypes() {
  engine::TypeRegistry::Register<GameplayConstant>();
  engine::StaticResets::Add(&GameStatus::stageSceneLoaded, [] { GameStatus::stageSceneLoaded = false; });
  engine::StaticResets::Add(&GameplayConstant::Instance, [] { GameplayConstant::Instance.reset(); });
}
