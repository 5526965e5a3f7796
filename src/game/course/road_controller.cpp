#include "game/course/road_controller.h"

#include <string>

#include "brim/core/sound/sound_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/camera/camera_view.h"
#include "game/course/background_controller.h"
#include "game/course/road_level.h"
#include "game/data/player_data_manager.h"

void RoadController::Describe(engine::TypeBuilder& t) {
  t.Field("listRoadLevels", &RoadController::listRoadLevels);
  t.Field("road1", &RoadController::road1);
  t.Field("road2", &RoadController::road2);
  t.Field("roadId", &RoadController::roadId);
  t.Field("TEST_ROAD_LEVEL", &RoadController::TEST_ROAD_LEVEL);
  t.Field("revivePoint", &RoadController::revivePoint);
  t.Method("CreateNextRoad2", &RoadController::CreateNextRoad2);
  t.Method("CreateNewScenery", &RoadController::CreateNewScenery);
}

int RoadController::TemplateIndexForStage(int stage, int count) {
  if (count <= 0) return 0;
  const int r = stage % count;
  return r < 0 ? r + count : r;  // a stage below 1 never comes from a sane record; stay in range
}

std::string RoadController::MusicKeyForStage(int stage) {
  return "TitleScreen" + std::to_string(TemplateIndexForStage(stage, 2) + 1);
}

void RoadController::OnCreate() {
  Instance = this;
  // Segments left under the controller for editing never take part in play.
  for (const auto& child : sceneObject().children()) child->SetActive(false);
  // Laid while the stage wakes up, so the rider, camera and screens find road1 when they start.
  CreateRoad();
}

void RoadController::CreateRoad() {
  if (listRoadLevels.empty()) {
    engine::Log::Error("RoadController: listRoadLevels is empty, no road to lay");
    return;
  }
  PlayerDataManager& manager = PlayerDataManagerReference::GetInstance();
  if (TEST_ROAD_LEVEL > 0) {
    manager.data.currentStage = TEST_ROAD_LEVEL;
    manager.Save();
    engine::Log::Info("stage : " + std::to_string(TEST_ROAD_LEVEL));
  }
  const int stage = manager.data.currentStage;
  const int n = static_cast<int>(listRoadLevels.size());
  roadId = TemplateIndexForStage(stage - 1, n);
  CreateOneRoad(roadId);
  roadId = TemplateIndexForStage(stage, n);
  CreateOneRoad(roadId);
}

void RoadController::CreateOneRoad(int id) {
  if (id < 0 || id >= static_cast<int>(listRoadLevels.size()) || !listRoadLevels[id]) {
    engine::Log::Error("RoadController: no road template at index " + std::to_string(id));
    return;
  }
  roadId = id;
  // Each road is laid at the end of the last, ever further out, where floats grow too coarse for
  // the wheel: the world first moves back so that the road the rider goes on to starts at the origin.
  if (road1 && road2) engine::Engine::Current().ShiftWorld(-road2->transform().position());
  RoadLevel& road = engine::Instantiate(*listRoadLevels[id], &sceneObject());
  road.sceneObject().SetActive(true);
  if (!road1) {
    road.transform().SetPosition(glm::vec3(0.0f));
    road1 = &road;
  } else if (!road2) {
    road.transform().SetPosition(road1->GetEndPos());
    road2 = &road;
  } else {
    road.transform().SetPosition(road2->GetEndPos());
    // A whole segment ahead of the rider: its road joins the physics a few steps late, built
    // on a worker meanwhile, so no frame waits for it.
    for (engine::MeshCollider* mesh : road.sceneObject().GetComponentsInChildren<engine::MeshCollider>())
      mesh->joinDelaySteps = NEXT_ROAD_JOIN_STEPS;
    engine::Destroy(&road1->sceneObject(), OLD_ROAD_DELAY);
    road1 = road2;
    road2 = &road;
    if (sceneryFor) CreateNewScenery();  // a segment still waiting gets its scenery first
    sceneryFor = &road;
    sceneryRoadId = id;
    Invoke("CreateNewScenery", SCENERY_DELAY);
    return;
  }
  sceneryFor = &road;
  sceneryRoadId = id;
  CreateNewScenery();
}

void RoadController::CreateNewScenery() {
  RoadLevel* road = sceneryFor.get();
  sceneryFor.reset();
  if (!road) return;
  BackgroundController* scenery = BackgroundController::Instance.get();
  if (!scenery) scenery = engine::FindObjectOfType<BackgroundController>();
  if (scenery) scenery->CreateOneBackgoundStage(*road, sceneryRoadId);
}

void RoadController::CreateNextRoad() { Invoke("CreateNextRoad2", NEXT_ROAD_DELAY); }

void RoadController::CreateNextRoad2() {
  if (listRoadLevels.empty()) return;
  const int stage = PlayerDataManagerReference::GetInstance().data.currentStage;
  CreateOneRoad(TemplateIndexForStage(stage, static_cast<int>(listRoadLevels.size())));
  revivePoint.reset();
  if (CameraView* camera = CameraView::Instance.get()) camera->ChangeYFog();
  Brim::Core::Sound::SoundManager::PlayLocalMusic(MusicKeyForStage(stage), false);
}
