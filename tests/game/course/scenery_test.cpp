// The scenery of each segment: the tower field, the crane beside it, keeping two of each, and the
// object that goes once the rider has passed it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "course_world.h"
#include "engine/math/euler.h"
#include "game/course/background_controller.h"
#include "game/course/background_stage.h"
#include "game/course/detroy_by_distance.h"

namespace {

using course_testing::CourseWorld;
using engine::SceneObject;

// The templates stay outside the scene and are owned here, while the controller lives in the scene
// and only points at them. SetUp is also called by hand for each row of a table, and then builds a
// new set of templates and a new controller.
class Scenery : public CourseWorld {
 protected:
  void SetUp() override {
    CourseWorld::SetUp();
    tower_ = std::make_unique<SceneObject>("Tower");
    stageTemplate_ = std::make_unique<SceneObject>("BackgroundStage");
    stageTemplate_->SetActive(false);  // templates may be stored inactive
    auto& bs = stageTemplate_->AddComponent<BackgroundStage>();
    bs.tower1 = tower_.get();
    crane_ = std::make_unique<SceneObject>("Crane");
    auto& o = engine::CreateObject("BackgroundController");
    controller = &o.AddComponent<BackgroundController>();
    controller->backgroundStage = &bs;
    controller->crane = crane_.get();
  }
  RoadLevel& MakeRoad(const glm::vec3& at, float finishZ) {
    auto& root = engine::CreateObject("Road");
    root.transform().SetPosition(at);
    auto& level = root.AddComponent<RoadLevel>();
    auto& finish = root.CreateChild("RoadModuleFinish");
    finish.transform().SetLocalPosition({0, 0, finishZ});
    level.RoadModuleFinish = &finish;
    return level;
  }
  std::unique_ptr<SceneObject> tower_, stageTemplate_, crane_;
  BackgroundController* controller = nullptr;
};

TEST_F(Scenery, TheTowerFieldHasTenColumnsAndARowPerFiftyUnits) {
  struct Case {
    float finishZ;  // road length = finishZ + 50
    std::size_t towers;
    int rows;
  };
  // Lengths 500 and 520 both give 11 rows, as from 0 to 500 in steps of 50, since 550 is past
  // either end. A length of 49 still gets one row, and each row holds 10 towers.
  for (const Case c : {Case{450, 110, 11}, Case{470, 110, 11}, Case{-1, 10, 1}}) {
    SCOPED_TRACE(c.finishZ + 50);
    TearDown();
    SetUp();
    RoadLevel& road = MakeRoad({0, 20, 1000}, c.finishZ);
    controller->CreateOneBackgoundStage(road, 0);
    ASSERT_EQ(controller->listBS.size(), 1u);
    BackgroundStage& stage = *controller->listBS[0];
    // The template is inactive, so the build has to switch its copy on.
    EXPECT_TRUE(stage.sceneObject().activeSelf());
    EXPECT_EQ(stage.transform().position(), glm::vec3(0, 20, 1000));
    const auto& towers = stage.sceneObject().children();
    EXPECT_EQ(towers.size(), c.towers);
    std::map<int, int> perRow;
    for (const auto& t : towers) {
      const glm::vec3 p = t->transform().localPosition();
      EXPECT_EQ(p.y, -300.0f);
      // Towers are shifted by up to 15 from their grid line, less than half the 50 between rows,
      // so rounding still finds the right row.
      const int row = static_cast<int>(std::lround(p.z / 50.0f));
      EXPECT_LE(std::abs(p.z - static_cast<float>(row) * 50.0f), 15.0f);
      ++perRow[row];
      // Height by column: the outer columns stand taller.
      const int column = static_cast<int>(std::lround(p.x / 50.0f));
      // Adds 10 per column off the middle: column -5 gives 50, and with up to 9 on top a height of
      // 250 to 259.
      const int c5 = std::abs(column * 50 / 5);
      EXPECT_GE(t->transform().localScale().y, 200.0f + static_cast<float>(c5));
      EXPECT_LE(t->transform().localScale().y, 209.0f + static_cast<float>(c5));
      EXPECT_GE(t->transform().localScale().x, 13.0f);
      EXPECT_LE(t->transform().localScale().x, 19.0f);
    }
    EXPECT_EQ(static_cast<int>(perRow.size()), c.rows);
    for (const auto& [row, n] : perRow) EXPECT_EQ(n, 10) << "row " << row;
  }
}

TEST_F(Scenery, TheOuterLeftColumnIsFiftyTallerThanTheMiddle) {
  auto& bs = engine::Instantiate(*controller->backgroundStage, nullptr);
  for (const auto& [x, lo, hi] : {std::tuple{-250, 250.0f, 259.0f}, std::tuple{0, 200.0f, 209.0f}, std::tuple{200, 240.0f, 249.0f}}) {
    // Twenty towers in one column give the spread several chances to leave its range; -250 / 5
    // adds 50 and 200 / 5 adds 40.
    for (int k = 0; k < 20; ++k) bs.CreateOneTower(x, 0);
    for (const auto& t : bs.sceneObject().children()) {
      EXPECT_GE(t->transform().localScale().y, lo);
      EXPECT_LE(t->transform().localScale().y, hi);
    }
    while (!bs.sceneObject().children().empty()) engine::DestroyImmediate(bs.sceneObject().children().back().get());
  }
}

TEST_F(Scenery, TheCraneStandsOnTheSideOfTheTemplateIndex) {
  struct Case {
    int roadId;
    float x, yaw;
  };
  RoadLevel& road = MakeRoad({0, 30, 500}, 450);
  // Even indices stand at x 70 and odd ones at -70, each side with its own yaw. Height and depth
  // come from the road: 30 - 200 = -170 and 500 + 400 = 900.
  for (const Case c : {Case{0, 70, 70}, Case{1, -70, 120}, Case{6, 70, 70}, Case{3, -70, 120}}) {
    SCOPED_TRACE(c.roadId);
    controller->CreateOneCrane(road, c.roadId);
    SceneObject& crane = *controller->listCrane.back();
    EXPECT_EQ(crane.transform().position(), glm::vec3(c.x, -170, 900));
    // Compared by angle, as a quaternion and its negative are the same rotation but differ
    // component by component.
    EXPECT_NEAR(engine::AngleBetween(crane.transform().rotation(), engine::EulerDegrees(0, c.yaw, 0)), 0.0f, 0.01f);
    EXPECT_TRUE(crane.activeSelf());
  }
}

TEST_F(Scenery, AThirdBuildDropsTheOldestStageAndCrane) {
  RoadLevel* roads[3] = {&MakeRoad({0, 0, 0}, 450), &MakeRoad({0, 0, 549}, 450), &MakeRoad({0, 0, 1098}, 450)};
  for (int k = 0; k < 3; ++k) controller->CreateOneBackgoundStage(*roads[k], k);
  StepFrames(1);
  ASSERT_EQ(controller->listBS.size(), 2u);
  ASSERT_EQ(controller->listCrane.size(), 2u);
  EXPECT_EQ(controller->listBS[0]->transform().position().z, 549.0f);
  // The road at z 0 has lost its crane, so the first one left belongs to the road at 549, and 549
  // + 400 = 949.
  EXPECT_EQ(controller->listCrane[0]->transform().position().z, 949.0f);
  EXPECT_EQ(controller->sceneObject().children().size(), 4u) << "the oldest pair is gone from the scene";
}

TEST_F(Scenery, ASceneObjectGoesOnceTheWatchedTransformIsMoreThanFivePast) {
  struct Case {
    float ahead;
    bool kept;
  };
  auto& watched = engine::CreateObject("Rider");
  // The limit is strict: exactly 5 past keeps the prop and 5.01 removes it. The prop also stands 3
  // to the side, so a straight-line distance would already be 5.83 in the first row and remove it;
  // only z counts.
  for (const Case c : {Case{5.0f, true}, Case{5.01f, false}, Case{-20.0f, true}}) {
    SCOPED_TRACE(c.ahead);
    auto& o = engine::CreateObject("Prop");
    o.transform().SetPosition({3, 0, 100});
    o.AddComponent<DetroyByDistance>().compareZTranform = &watched.transform();
    engine::Ref<SceneObject> ref = &o;
    watched.transform().SetPosition({0, 0, 100 + c.ahead});
    StepFrames(2);
    EXPECT_EQ(static_cast<bool>(ref), c.kept);
    // Kept props are cleared away so that the next row starts with its own prop alone.
    if (ref) engine::DestroyImmediate(ref.get());
  }
  auto& unwatched = engine::CreateObject("Prop");
  unwatched.AddComponent<DetroyByDistance>();
  engine::Ref<SceneObject> ref = &unwatched;
  StepFrames(2);
  EXPECT_TRUE(ref) << "without a transform it never goes";
}

}  // namespace
