#pragma once
// Lays the stage's road: the segment of the current stage (road1) and the next one behind it
// (road2); after a won stage it lays one more and drops the oldest. Remembers the revive point.
// After the designed roads come drawn ones, each made from its stage number when first wanted:
// the next one is made a step a frame while the current stage is ridden.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/course/drawn_roads.h"

class RoadLevel;

class RoadController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static inline engine::Ref<RoadController> Instance;

  static constexpr double NEXT_ROAD_DELAY = 1.0;  // game seconds
  // Laying a road after a win is spread over a few frames, none of them long: the segment first,
  // its colliders join the next physics step, its scenery comes a frame later and the oldest
  // segment goes a frame after that (game seconds, frames of 1/60 s).
  static constexpr double SCENERY_DELAY = 0.02;
  static constexpr double OLD_ROAD_DELAY = 0.04;
  // Physics steps (of 1/50 s) the segment's road may join late: it lies a whole segment ahead.
  static constexpr int NEXT_ROAD_JOIN_STEPS = 10;

  // Segment templates (their roots' RoadLevel); stage S plays template (S - 1) mod n. The
  // designed ones come from the content, then `drawnRoads` entries that stay empty until their
  // road is drawn (entry i is the road of stage i + 1).
  std::vector<engine::Ref<RoadLevel>> listRoadLevels;
  int drawnRoads = 0;
  course::RoadDrawer drawer = course::DrawRoadDesign;  // the stage drawer (another one in tests)
  engine::Ref<RoadLevel> road1;
  engine::Ref<RoadLevel> road2;
  int roadId = 0;
  int TEST_ROAD_LEVEL = 0;
  engine::Ref<engine::Transform> revivePoint;
  engine::Ref<RoadLevel> sceneryFor;  // the segment waiting for its scenery, and its template
  int sceneryRoadId = 0;

  RoadController();
  ~RoadController() override;

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  void CreateRoad();
  void CreateOneRoad(int roadId);
  void CreateNextRoad();
  void CreateNextRoad2();
  // The scenery of the segment laid last (after a win it comes a frame later).
  void CreateNewScenery();

  // Music key of the road after a won stage S: "TitleScreen1" or "TitleScreen2".
  static std::string MusicKeyForStage(int stage);
  // Template index of stage S for n templates.
  static int TemplateIndexForStage(int stage, int count);

 private:
  // The template at `id`, its road drawn first when it is a drawn one; a drawn road that cannot
  // be laid gives way to a designed one. Sets the stage of a drawn road laid (0 otherwise).
  RoadLevel* TemplateAt(int id, int& drawnStage);
  // Starts making the road that is laid after `id`, if it is a drawn one.
  void PrepareAfter(int id);

  int designedRoads_ = 0;
  std::unique_ptr<course::DrawnRoadLaying> next_;
  // The drawn stages of road1 and road2 (0 for a designed road): their templates go with them.
  int drawnStage1_ = 0;
  int drawnStage2_ = 0;
};
