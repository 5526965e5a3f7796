#pragma once
// Builds the stage from its template through the template cache (so it hangs under the cache's
// root and goes away with it).
#include "brim/core/ui/screen_manager.h"
#include "game/flow/stage_context.h"

class StageView;

class StageFactory : public Brim::Core::IScreenFactory {
 public:
  static constexpr const char* STAGE_TEMPLATE = "Prefabs/Game/Stage/StageView";

  explicit StageFactory(StageContext context) : context(context) {}

  bool History() const override { return false; }
  Brim::Core::ModelHandle Instantiate() override;
  // Throws the template cache's missing-template error when the template is not there.
  static StageView& CreateStageView();

  StageContext context;
};
