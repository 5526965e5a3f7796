// Laying the road: which template each stage plays, where segments go, the next-road build, drawn
// roads and their stand-in, the forced test stage, the positions a segment answers and the directions its
// surfaces get.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "course_world.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/spline/spline_mesh.h"
#include "game/course/background_controller.h"
#include "game/course/background_stage.h"
#include "game/course/drawn_roads.h"
#include "game/course/road_direction.h"
#include "game/course/road_drawer.h"
#include "game/data/player_data_manager.h"

namespace {

using course_testing::CourseWorld;
using engine::SceneObject;

// Builds controllers from templates made in code, so the tests do not depend on the shipped roads.
// Call MakeTemplates before MakeController: the controller lays its roads as soon as it joins the
// scene, from the list it has by then.
class RoadControllerTest : public CourseWorld {
 protected:
  // Templates "T0".."Tn-1" whose finish modules lie at different depths, so each can be told apart.
  void MakeTemplates(int n) {
    for (int k = 0; k < n; ++k) {
      auto root = std::make_unique<SceneObject>("T" + std::to_string(k));
      auto& level = root->AddComponent<RoadLevel>();
      auto& finish = root->CreateChild("RoadModuleFinish");
      // Depth and height both grow with k: T0 ends at (0, 0, 100), T1 at (0, 3, 110), T4 at (0,
      // 12, 140).
      finish.transform().SetLocalPosition(
          {0.0f, 3.0f * static_cast<float>(k), 100.0f + 10.0f * static_cast<float>(k)});
      level.RoadModuleFinish = &finish;
      // Moving the unique_ptr leaves the object where it is, so the finish pointer set above stays
      // valid.
      templates.push_back(std::move(root));
    }
  }

  // The component is filled in while its object is still outside the scene. Anything set after the
  // Adopt call comes too late for the first two roads.
  RoadController& MakeController(int testLevel = 0, int drawnRoads = 0,
                                 course::RoadDrawer drawer = course::DrawRoadDesign) {
    auto o = std::make_unique<SceneObject>("RoadController");
    auto& rc = o->AddComponent<RoadController>();
    for (auto& t : templates) rc.listRoadLevels.emplace_back(t->GetComponent<RoadLevel>());
    rc.TEST_ROAD_LEVEL = testLevel;
    rc.drawnRoads = drawnRoads;
    rc.drawer = std::move(drawer);
    scene().Adopt(std::move(o));  // wakes it: the roads are laid now
    return rc;
  }

  // A laid segment keeps the name of its template, and that is how the tests tell which one was
  // used. A missing road gives "none".
  static std::string TemplateOf(const RoadLevel* r) { return r ? r->sceneObject().name() : "none"; }

  // Owns the templates for the length of the test; the controller's list merely refers to their
  // RoadLevel components.
  std::vector<std::unique_ptr<SceneObject>> templates;
};

TEST_F(RoadControllerTest, EachStagePlaysItsTemplateWithTheNextOneBehind) {
  struct Case {
    int templates, stage;
    const char* road1;
    const char* road2;
  };
  // Stages count from 1, so the template is (stage - 1) % count: stage 7 of 5 gives 6 % 5 = 1, T1,
  // with T2 behind. Stage 5 plays the last one and the next wraps to T0.
  for (const Case c :
       {Case{5, 1, "T0", "T1"}, Case{5, 5, "T4", "T0"}, Case{5, 7, "T1", "T2"}, Case{1, 3, "T0", "T0"}}) {
    SCOPED_TRACE(std::to_string(c.templates) + " templates, stage " + std::to_string(c.stage));
    // Each case gets a fresh scene. The old one is taken down before the templates are cleared, so
    // no controller is left pointing at destroyed templates.
    TearDown();
    SetUp();
    templates.clear();
    MakeTemplates(c.templates);
    PlayerDataManagerReference::GetInstance().data.currentStage = c.stage;
    RoadController& rc = MakeController();
    ASSERT_TRUE(rc.road1 && rc.road2);
    EXPECT_EQ(RoadController::Instance.get(), &rc);
    EXPECT_EQ(TemplateOf(rc.road1.get()), c.road1);
    EXPECT_EQ(TemplateOf(rc.road2.get()), c.road2);
    // With a single template both roads come from T0, yet they must be two separate segments.
    EXPECT_NE(rc.road1.get(), rc.road2.get());
    EXPECT_EQ(rc.road1->transform().position(), glm::vec3(0.0f));
    // The next root lies 49 beyond the finish module, at its x and height.
    const glm::vec3 finish = rc.road1->RoadModuleFinish->transform().position();
    // For stage 7, T1's finish lies at (0, 3, 110), so the next root belongs at (0, 3, 159).
    EXPECT_EQ(rc.road2->transform().position(), finish + glm::vec3(0, 0, 49));
    EXPECT_EQ(&rc.road1->sceneObject().parent()->transform(), &rc.transform());
    EXPECT_FALSE(rc.revivePoint);
  }
}

TEST_F(RoadControllerTest, AfterAWinTheNextRoadIsLaidASecondLaterAndTheOldestGoes) {
  MakeTemplates(5);
  auto& data = PlayerDataManagerReference::GetInstance().data;
  data.currentStage = 5;
  RoadController& rc = MakeController();
  // These references notice when their object is destroyed. That lets the test check below that
  // the segment is really gone and not just replaced in road1.
  engine::Ref<RoadLevel> first = rc.road1;   // T4
  engine::Ref<RoadLevel> second = rc.road2;  // T0
  auto& flag = engine::CreateObject("Flag");
  rc.revivePoint = &flag.transform();
  data.currentStage = 6;  // the win screen has advanced the stage
  rc.CreateNextRoad();
  // 0.9 seconds stay short of the delay; the 0.15 added below bring the total to 1.05, just past
  // it.
  StepSeconds(0.9);
  EXPECT_EQ(rc.road1.get(), first.get()) << "nothing happens before the second is up";
  StepSeconds(0.15);
  EXPECT_FALSE(first) << "the segment played is destroyed";
  EXPECT_EQ(rc.road1.get(), second.get());
  // Stage 6 of 5 templates is T0, already laid as the second road, so it moves up to road1 and T1
  // is built behind it.
  EXPECT_EQ(TemplateOf(rc.road2.get()), "T1");
  EXPECT_EQ(rc.road2->transform().position(), second->GetEndPos());
  EXPECT_FALSE(rc.revivePoint);
  EXPECT_EQ(Played("TitleScreen1"), 1);
  // Two children again: the new segment was added and the old one removed from the hierarchy, so
  // segments do not pile up from stage to stage.
  EXPECT_EQ(rc.sceneObject().children().size(), 2u);
}

TEST_F(RoadControllerTest, ATestStageOverwritesTheSavedStageAndSaysSo) {
  struct Case {
    int testLevel;
    int saved;
    int expected;
    bool logged;
  };
  // A test level of 0 means no forced stage: the saved one stays and nothing is logged.
  for (const Case c : {Case{7, 2, 7, true}, Case{0, 2, 2, false}}) {
    SCOPED_TRACE(c.testLevel);
    TearDown();
    SetUp();
    templates.clear();
    MakeTemplates(5);
    PlayerDataManagerReference::GetInstance().data.currentStage = c.saved;
    // The capture outlasts a case, so without clearing it the line logged by the first case would
    // be found in the second.
    engine::Log::ClearCapture();
    RoadController& rc = MakeController(c.testLevel);
    EXPECT_EQ(PlayerDataManagerReference::GetInstance().data.currentStage, c.expected);
    EXPECT_EQ(engine::Log::Contains(engine::LogLevel::Info, "stage : 7"), c.logged);
    // Stages 7 and 2 both lead to T1 with five templates, so it is the stage check above that
    // tells the two cases apart.
    EXPECT_EQ(TemplateOf(rc.road1.get()), "T" + std::to_string((c.expected - 1) % 5));
  }
}

TEST_F(RoadControllerTest, SegmentsLeftUnderTheControllerForEditingTakeNoPart) {
  MakeTemplates(2);
  auto o = std::make_unique<SceneObject>("RoadController");
  // The child is there before the controller wakes, like a segment left in a saved prefab.
  SceneObject& edited = o->CreateChild("EditedRoad");
  auto& rc = o->AddComponent<RoadController>();
  for (auto& t : templates) rc.listRoadLevels.emplace_back(t->GetComponent<RoadLevel>());
  scene().Adopt(std::move(o));
  // The old child is switched off, not destroyed, so the reference to it is still good here.
  EXPECT_FALSE(edited.activeSelf());
  EXPECT_TRUE(rc.road1->sceneObject().activeInHierarchy());
}

// After the eight designed roads come drawn ones, each made when it is first wanted and let go
// with its segment; the list wraps to the designed roads after the last drawn one.
TEST_F(RoadControllerTest, DrawnRoadsFollowTheDesignedOnesAndGoWithTheirSegments) {
  MakeTemplates(8);
  auto& data = PlayerDataManagerReference::GetInstance().data;
  data.currentStage = 8;
  RoadController& rc = MakeController(0, 3);  // 11 roads: stages 9, 10 and 11 drawn
  // The drawn roads take slots in the same list after the designed ones: indices 8, 9 and 10 for
  // stages 9, 10 and 11.
  ASSERT_EQ(rc.listRoadLevels.size(), 11u);
  EXPECT_EQ(TemplateOf(rc.road1.get()), "T7");
  ASSERT_TRUE(rc.road2);
  EXPECT_EQ(TemplateOf(rc.road2.get()), course::DrawnRoadName(9));
  EXPECT_EQ(rc.road2->title, course::RoadTitle(9));
  EXPECT_EQ(rc.road2->transform().position(), rc.road1->GetEndPos());
  std::vector<std::string> laid;
  // Each pass lays the road after the current stage: 10, then 11, then stage 12, which is index 11
  // % 11 = 0 and so T0 again.
  for (int stage = 9; stage <= 11; ++stage) {
    data.currentStage = stage;
    StepFrames(10);  // idle frames make the next road meanwhile
    rc.CreateNextRoad2();
    laid.push_back(TemplateOf(rc.road2.get()));
  }
  EXPECT_EQ(laid, (std::vector<std::string>{course::DrawnRoadName(10), course::DrawnRoadName(11), "T0"}));
  EXPECT_EQ(rc.road2->title, "");
  // Only the live segments' drawn templates are still made.
  EXPECT_EQ(engine::Resources::LoadTemplate(course::DrawnRoadPath(9)), nullptr);
  EXPECT_EQ(engine::Resources::LoadTemplate(course::DrawnRoadPath(10)), nullptr);
  // Index 8 is stage 9's slot. It is empty once more, so the road would have to be made anew if
  // its stage came round again.
  EXPECT_FALSE(rc.listRoadLevels[8]);
  // road1 is stage 11's.
  EXPECT_NE(engine::Resources::LoadTemplate(course::DrawnRoadPath(11)), nullptr);
  // Laying roads does not advance the stage; it still has the value the loop last gave it.
  EXPECT_EQ(data.currentStage, 11);
}

TEST_F(RoadControllerTest, ADrawnRoadThatCannotBeLaidGivesWayToADesignedOneAndLeavesTheRecord) {
  MakeTemplates(8);
  auto& data = PlayerDataManagerReference::GetInstance().data;
  data.currentStage = 12;
  data.numberOfCoins = 55;
  engine::Log::ClearCapture();
  // Draws real roads for the other stages and spoils number 13 alone, so the road in front of it
  // is laid as usual.
  const course::RoadDrawer broken = [](int s, std::uint32_t seed) {
    course::RoadDesign d = course::DrawRoadDesign(s, seed);
    if (s == 13) d.waypoints.pop_back();  // never reaches the finish
    return d;
  };
  // Eight designed and ten drawn roads make 18, so stages 12 and 13 both fall on drawn ones.
  RoadController& rc = MakeController(0, 10, broken);
  EXPECT_EQ(TemplateOf(rc.road1.get()), course::DrawnRoadName(12));
  EXPECT_EQ(TemplateOf(rc.road2.get()), "T4") << "road 13's place falls to designed road 5";
  // The log must name the stage and its seed, which is what it takes to draw the same failing road
  // again.
  const std::string why = "Stage 13 (seed " + std::to_string(course::StageSeed(13, 0)) + "): no drawn road";
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, why));
  EXPECT_EQ(data.currentStage, 12);
  EXPECT_EQ(data.numberOfCoins, 55);
}

TEST_F(RoadControllerTest, AnEmptyRoadListLaysNothingAndSaysWhy) {
  engine::Log::ClearCapture();
  // No templates were made, so the controller wakes with an empty list and has to get through that
  // without a road.
  RoadController& rc = MakeController();
  EXPECT_FALSE(rc.road1);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "listRoadLevels is empty"));
}

TEST_F(RoadControllerTest, EveryBuildAsksTheSceneryForItsSegment) {
  MakeTemplates(3);
  // The scenery exists before the controller, so the first two roads already ask it for their
  // segments, at a point where it has no templates.
  auto& bg = engine::CreateObject("BackgroundController").AddComponent<BackgroundController>();
  RoadController& rc = MakeController();
  EXPECT_EQ(bg.listCrane.size(), 0u) << "no crane template: no crane, and no crash";
  auto stageTemplate = std::make_unique<SceneObject>("BS");
  auto& bs = stageTemplate->AddComponent<BackgroundStage>();
  // No tower is set, so the stage template has to be laid without one.
  bs.tower1 = nullptr;
  bg.backgroundStage = &bs;
  // The ids are out of order on purpose: three builds leave two background stages, and roadId
  // follows the last call, not the highest number.
  rc.CreateOneRoad(2);
  rc.CreateOneRoad(0);
  rc.CreateOneRoad(1);
  StepFrames(1);
  EXPECT_EQ(bg.listBS.size(), 2u);
  EXPECT_EQ(rc.roadId, 1);
}

// The first argument counts from 0, one less than the stage number. For -1 the C++ remainder would
// be -1, which is no valid index; the result must wrap to the last template, 4.
TEST(RoadControllerStatics, StagesMapOntoTemplatesByRemainder) {
  EXPECT_EQ(RoadController::TemplateIndexForStage(5, 5), 0);
  EXPECT_EQ(RoadController::TemplateIndexForStage(4, 5), 4);
  EXPECT_EQ(RoadController::TemplateIndexForStage(-1, 5), 4);
  EXPECT_EQ(RoadController::MusicKeyForStage(6), "TitleScreen1");
  EXPECT_EQ(RoadController::MusicKeyForStage(7), "TitleScreen2");
}

// --- a segment's positions and its road directions ---

class RoadLevelTest : public CourseWorld {};

TEST_F(RoadLevelTest, PositionsAndLengthAreMeasuredFromTheFinishModule) {
  auto& root = engine::CreateObject("Road");
  // The root is moved off the origin so that mixing up local and world positions would show in the
  // results.
  root.transform().SetPosition({0, 10, 1000});
  auto& level = root.AddComponent<RoadLevel>();
  auto& finish = root.CreateChild("RoadModuleFinish");
  finish.transform().SetLocalPosition({0, 4, 450});
  level.RoadModuleFinish = &finish;
  // The finish module lies at (0, 14, 1450) in the world. The start is the root plus 2 up and 5
  // forward, the end is the finish plus 49, the module position is the finish plus 10, and the
  // length is the local 450 plus 50.
  EXPECT_EQ(level.GetStartPos(), glm::vec3(0, 12, 1005));
  EXPECT_EQ(level.GetEndPos(), glm::vec3(0, 14, 1499));
  EXPECT_EQ(level.GetModuleFinishPos(), glm::vec3(0, 14, 1460));
  EXPECT_FLOAT_EQ(level.GetRoadLength(), 500.0f);
}

// The pieces cover the two conditions: the Road tag decides whether an object gets directions at
// all, and the number of bent meshes decides how many.
TEST_F(RoadLevelTest, RoadTaggedBentMeshesGetOneDirectionPerBendingComponent) {
  auto proto = std::make_unique<SceneObject>("Road");
  proto->AddComponent<RoadLevel>();
  auto& track = proto->CreateChild("Track");
  auto& spline = track.AddComponent<engine::Spline>();
  spline.nodes = {{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 50}, {0, 0, 50}}};
  struct Piece {
    const char* name;
    const char* tag;
    int meshes;
    std::size_t directions;
  };
  const std::vector<Piece> pieces = {
      {"Surface", "Road", 1, 1}, {"Double", "Road", 2, 2}, {"Railing", "Untagged", 1, 0}};
  for (const auto& p : pieces) {
    auto& o = track.CreateChild(p.name);
    o.SetTag(p.tag);
    for (int k = 0; k < p.meshes; ++k) o.AddComponent<engine::SplineProfileMesh>();
    o.AddComponent<engine::MeshCollider>();
  }
  // The checks run on an instance, so the links made must point into the copy and not back at the
  // prototype.
  auto& copy = engine::Instantiate(*proto);
  StepFrames(1);
  auto* level = copy.GetComponent<RoadLevel>();
  ASSERT_EQ(level->roadSplines.size(), 1u);
  for (const auto& p : pieces) {
    SCOPED_TRACE(p.name);
    auto* o = copy.FindChild(std::string("Track/") + p.name);
    auto dirs = o->GetComponents<RoadDirection>();
    EXPECT_EQ(dirs.size(), p.directions);
    // Both directions of the double piece share the one spline of the track above them.
    for (auto* d : dirs) EXPECT_EQ(d->spline.get(), level->roadSplines[0].get());
  }
  level->CollectRoadSplines();  // a second pass adds nothing
  EXPECT_EQ(copy.FindChild("Track/Double")->GetComponents<RoadDirection>().size(), 2u);
}

TEST_F(RoadLevelTest, TheTangentFollowsTheSplineOrElseThePiece) {
  auto& track = engine::CreateObject("Track");
  track.transform().SetPosition({5, 0, 0});
  auto& spline = track.AddComponent<engine::Spline>();
  spline.SetNodes({{{0, 0, 0}, {10, 0, 0}}, {{40, 0, 0}, {50, 0, 0}}});  // along +x
  auto& piece = engine::CreateObject("Surface");
  // A turn of -90 degrees about y takes +z to -x, the opposite of the spline, so the two sources
  // of the tangent cannot be confused.
  piece.transform().SetEulerAngles({0, -90, 0});  // faces -x itself
  auto& d = piece.AddComponent<RoadDirection>();
  struct Case {
    bool withSpline;
    glm::vec3 worldPos;
    glm::vec3 tangent;
  };
  // With a spline the world position is that of the track, x 5; without one it is the piece's own,
  // the origin.
  for (const Case c : {Case{true, {5, 0, 0}, {1, 0, 0}}, Case{false, {0, 0, 0}, {-1, 0, 0}}}) {
    SCOPED_TRACE(c.withSpline);
    d.spline = c.withSpline ? &spline : nullptr;
    EXPECT_EQ(d.Spline(), c.withSpline ? &spline : nullptr);
    EXPECT_EQ(d.GetWorldPos(), c.worldPos);
    // The point lies 3 above the spline and 1 beside it, as a wheel's position might; the tangent
    // must still come out along the road and with length 1.
    const glm::vec3 t = d.GetTangent(glm::vec3(20, 3, 1));
    EXPECT_NEAR(glm::length(t), 1.0f, 1e-4f);
    EXPECT_NEAR(t.x, c.tangent.x, 1e-3f);
    EXPECT_NEAR(t.z, c.tangent.z, 1e-3f);
  }
}

}  // namespace
