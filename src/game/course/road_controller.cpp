#include "game/course/road_controller.h"

#include <string>

#include "brim/core/sound/sound_manager.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/camera/camera_view.h"
#include "game/course/background_controller.h"
#include "game/course/drawn_roads.h"
#include "game/course/road_drawer.h"
#include "game/course/road_level.h"
#include "game/data/player_data_manager.h"

void RoadController::Describe(engine::TypeBuilder& t) {
  t.Field("listRoadLevels", &RoadController::listRoadLevels);
  t.Field("drawnRoads", &RoadController::drawnRoads);
  t.Field("road1", &RoadController::road1);
  t.Field("road2", &RoadController::road2);
  t.Field("roadId", &RoadController::roadId);
  t.Field("TEST_ROAD_LEVEL", &RoadController::TEST_ROAD_LEVEL);
  t.Field("revivePoint", &RoadController::revivePoint);
  t.Method("CreateNextRoad2", &RoadController::CreateNextRoad2);
  t.Method("CreateNewScenery", &RoadController::CreateNewScenery);
}

// Stage 7 with 5 templates gives 2. In C++ the remainder takes the sign of the stage, so -1 gives
// -1 and is lifted to 4. A count of 0 returns 0 to avoid dividing by zero, which is no valid
// index: callers check for an empty list themselves.
int RoadController::TemplateIndexForStage(int stage, int count) {
  if (count <= 0) return 0;
  const int r = stage % count;
  return r < 0 ? r + count : r;  // a stage below 1 never comes from a sane record; stay in range
}

// Even stages give "TitleScreen1" and odd ones "TitleScreen2": stage 5 leaves remainder 1, plus 1
// is 2.
std::string RoadController::MusicKeyForStage(int stage) {
  return "TitleScreen" + std::to_string(TemplateIndexForStage(stage, 2) + 1);
}

RoadController::RoadController() = default;
RoadController::~RoadController() = default;

void RoadController::OnCreate() {
  Instance = this;
  designedRoads_ = static_cast<int>(listRoadLevels.size());
  if (drawnRoads > 0) listRoadLevels.resize(listRoadLevels.size() + static_cast<std::size_t>(drawnRoads));
  // Segments left under the controller for editing never take part in play.
  for (const auto& child : sceneObject().children()) child->SetActive(false);
  // Laid while the stage wakes up, so the rider, camera and screens find road1 when they start.
  CreateRoad();
}

void RoadController::OnUpdate() {
  // One step of the next drawn road a frame: none of them is long.
  if (next_ && !next_->done()) next_->Step();
}

void RoadController::OnDestroy() {
  next_.reset();
  for (int stage : {drawnStage1_, drawnStage2_})
    if (stage > 0) course::ForgetDrawnRoad(stage);
  drawnStage1_ = drawnStage2_ = 0;
}

void RoadController::PrepareAfter(int id) {
  const int n = static_cast<int>(listRoadLevels.size());
  const int after = TemplateIndexForStage(id + 1, n);
  if (after < designedRoads_ || after + 1 < course::kFirstDrawnStage) return;
  if (next_ && next_->stage() == after + 1) return;
  next_ = std::make_unique<course::DrawnRoadLaying>(after + 1, drawer);
}

RoadLevel* RoadController::TemplateAt(int id, int& drawnStage) {
  drawnStage = 0;
  if (id < designedRoads_ || id + 1 < course::kFirstDrawnStage) return listRoadLevels[id].get();
  const int stage = id + 1;
  if (!next_ || next_->stage() != stage) next_ = std::make_unique<course::DrawnRoadLaying>(stage, drawer);
  next_->Finish();  // whatever the frames before left to do
  std::optional<course::DrawnRoad> drawn = std::move(next_->result());
  next_.reset();
  const engine::SceneObject* made = drawn ? engine::Resources::LoadTemplate(drawn->resourcePath) : nullptr;
  RoadLevel* level = made ? made->GetComponent<RoadLevel>() : nullptr;
  if (level) {
    engine::Log::Info("Stage " + std::to_string(stage) + ": " + level->title + " (drawn from seed " +
                      std::to_string(drawn->seed) + ")");
    listRoadLevels[id] = level;
    drawnStage = stage;
    return level;
  }
  if (drawn) course::ForgetDrawnRoad(stage);
  // The player rides on: a designed road stands in, and the record is left as it is.
  const int standIn = designedRoads_ > 0 ? id % designedRoads_ : 0;
  engine::Log::Error(
      "Stage " + std::to_string(stage) + " (seed " + std::to_string(course::StageSeed(stage, 0)) +
      "): no drawn road could be laid, laying designed road " + std::to_string(standIn + 1) + " instead");
  return standIn < static_cast<int>(listRoadLevels.size()) ? listRoadLevels[standIn].get() : nullptr;
}

void RoadController::CreateRoad() {
  if (listRoadLevels.empty()) {
    engine::Log::Error("RoadController: listRoadLevels is empty, no road to lay");
    return;
  }
  PlayerDataManager& manager = PlayerDataManagerReference::GetInstance();
  if (TEST_ROAD_LEVEL > 0) {
    // The test stage goes into the record itself, because CreateNextRoad2 reads the stage from
    // there and not from this field.
    manager.data.currentStage = TEST_ROAD_LEVEL;
    manager.Save();
    engine::Log::Info("stage : " + std::to_string(TEST_ROAD_LEVEL));
  }
  const int stage = manager.data.currentStage;
  const int n = static_cast<int>(listRoadLevels.size());
  // Stages count from 1 and indexes from 0, so stage 5 of 5 templates lays index 4 as road1 and
  // wraps to index 0 for road2.
  roadId = TemplateIndexForStage(stage - 1, n);
  CreateOneRoad(roadId);
  roadId = TemplateIndexForStage(stage, n);
  CreateOneRoad(roadId);
}

void RoadController::CreateOneRoad(int id) {
  int drawnStage = 0;
  RoadLevel* level =
      id >= 0 && id < static_cast<int>(listRoadLevels.size()) ? TemplateAt(id, drawnStage) : nullptr;
  if (!level) {
    engine::Log::Error("RoadController: no road template at index " + std::to_string(id));
    return;
  }
  roadId = id;
  // Each road is laid at the end of the last, ever further out, where floats grow too coarse for
  // the wheel: the world first moves back so that the road the rider goes on to starts at the origin.
  if (road1 && road2) engine::Engine::Current().ShiftWorld(-road2->transform().position());
  RoadLevel& road = engine::Instantiate(*level, &sceneObject());
  road.sceneObject().SetActive(true);
  engine::Log::Info("Laid road " + std::to_string(id + 1) + (road.title.empty() ? "" : ": " + road.title));
  PrepareAfter(id);
  if (!road1) {
    road.transform().SetPosition(glm::vec3(0.0f));
    road1 = &road;
    drawnStage1_ = drawnStage;
  } else if (!road2) {
    road.transform().SetPosition(road1->GetEndPos());
    road2 = &road;
    drawnStage2_ = drawnStage;
  } else {
    road.transform().SetPosition(road2->GetEndPos());
    // A whole segment ahead of the rider: its road joins the physics a few steps late, built
    // on a worker meanwhile, so no frame waits for it.
    for (engine::MeshCollider* mesh : road.sceneObject().GetComponentsInChildren<engine::MeshCollider>())
      mesh->joinDelaySteps = NEXT_ROAD_JOIN_STEPS;
    engine::Destroy(&road1->sceneObject(), OLD_ROAD_DELAY);
    // The copy goes on its own; the drawn template it came from is not wanted again for 1,000 stages.
    if (drawnStage1_ > 0) {
      course::ForgetDrawnRoad(drawnStage1_);
      listRoadLevels[static_cast<std::size_t>(drawnStage1_ - 1)].reset();
    }
    drawnStage1_ = drawnStage2_;
    drawnStage2_ = drawnStage;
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
  // Cleared before the work, so a timer that fires after the scenery was already built finds
  // nothing waiting and returns.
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
  // A revive point set on the finished stage must not carry over to the next one.
  revivePoint.reset();
  if (CameraView* camera = CameraView::Instance.get()) camera->ChangeYFog();
  Brim::Core::Sound::SoundManager::PlayLocalMusic(MusicKeyForStage(stage), false);
}
