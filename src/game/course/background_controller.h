#pragma once
// Scenery per road segment: a field of towers far below it and a crane beside it, kept for the two
// live segments; the oldest goes when a third is built.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

class BackgroundStage;
class RoadLevel;

class BackgroundController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static inline engine::Ref<BackgroundController> Instance;

  static constexpr float CRANE_SIDE_X = 70.0f;
  static constexpr float CRANE_BELOW = 200.0f;
  static constexpr float CRANE_AHEAD = 400.0f;
  static constexpr float CRANE_YAW_ODD = 120.0f;
  static constexpr float CRANE_YAW_EVEN = 70.0f;
  static constexpr std::size_t KEEP = 2;

  engine::Ref<BackgroundStage> backgroundStage;
  engine::Ref<engine::SceneObject> crane;
  std::vector<engine::Ref<BackgroundStage>> listBS;
  std::vector<engine::Ref<engine::SceneObject>> listCrane;

  void OnCreate() override;

  void CreateOneBackgoundStage(RoadLevel& roadLevel, int roadId);
  void CreateOneCrane(RoadLevel& roadLevel, int roadId);
  void CheckRemoveBg();
};
