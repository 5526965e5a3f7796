/*
 * Builds the scenery for one road segment per call and clears away the oldest.
 * CreateOneBackgoundStage adds a tower field and a crane, then has CheckRemoveBg trim both lists.
 * New entries go to the back, so the front one is the oldest.
 */
#include "game/course/background_controller.h"

#include "engine/core/world.h"
#include "engine/math/euler.h"
#include "game/course/background_stage.h"
#include "game/course/road_level.h"

void BackgroundController::Describe(engine::TypeBuilder& t) {
  t.Field("backgroundStage", &BackgroundController::backgroundStage);
  t.Field("crane", &BackgroundController::crane);
  t.Field("listBS", &BackgroundController::listBS);
  t.Field("listCrane", &BackgroundController::listCrane);
}

void BackgroundController::OnCreate() { Instance = this; }

void BackgroundController::CreateOneBackgoundStage(RoadLevel& roadLevel, int roadId) {
  if (backgroundStage) {
    BackgroundStage& stage = engine::Instantiate(*backgroundStage, &sceneObject());
    stage.transform().SetPosition(roadLevel.transform().position());
    stage.CreateTowers(stage.RowsFor(roadLevel.GetRoadLength()));
    // A copy of an inactive template starts inactive, so it is switched on once its towers stand.
    if (!stage.sceneObject().activeSelf()) stage.sceneObject().SetActive(true);
    listBS.emplace_back(&stage);
  }
  CreateOneCrane(roadLevel, roadId);
  CheckRemoveBg();
}

void BackgroundController::CreateOneCrane(RoadLevel& roadLevel, int roadId) {
  if (!crane) return;
  engine::SceneObject& copy = engine::Instantiate(*crane, &sceneObject());
  // Cranes change sides from segment to segment: roadId 3 gives x -70 and yaw 120, roadId 4 gives
  // x 70 and yaw 70.
  const bool odd = roadId % 2 != 0;
  const float x = odd ? -CRANE_SIDE_X : CRANE_SIDE_X;
  const float yaw = odd ? CRANE_YAW_ODD : CRANE_YAW_EVEN;
  copy.transform().SetPosition(roadLevel.transform().position() + glm::vec3(x, -CRANE_BELOW, CRANE_AHEAD));
  copy.transform().SetRotation(engine::EulerDegrees(0.0f, yaw, 0.0f));
  copy.SetActive(true);
  listCrane.emplace_back(&copy);
}

void BackgroundController::CheckRemoveBg() {
  // Drop entries whose objects went some other way, so the count matches what stands.
  std::erase_if(listBS, [](const engine::Ref<BackgroundStage>& r) { return !r; });
  std::erase_if(listCrane, [](const engine::Ref<engine::SceneObject>& r) { return !r; });
  // After the sweep above, front() refers to a live object and can be dereferenced. Removing one
  // entry is enough, because each build adds at most one to each list: a third stage makes 3, and
  // the first goes.
  if (listBS.size() > KEEP) {
    engine::Destroy(&listBS.front()->sceneObject());
    listBS.erase(listBS.begin());
  }
  if (listCrane.size() > KEEP) {
    engine::Destroy(listCrane.front().get());
    listCrane.erase(listCrane.begin());
  }
}
