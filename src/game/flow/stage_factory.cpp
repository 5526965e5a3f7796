/*
 * Loads the stage view through the template cache and wraps its address, not a copy, in a model
 * handle.
 */
#include "game/flow/stage_factory.h"

#include "brim/core/helper/theater.h"
#include "game/flow/stage_view.h"

Brim::Core::ModelHandle StageFactory::Instantiate() { return Brim::Core::ModelHandle(&CreateStageView()); }

StageView& StageFactory::CreateStageView() { return Brim::Core::Helper::Theater::Load<StageView>(STAGE_TEMPLATE); }
