// Drawn roads proven before they are played: every stage from 9 to 1,000 lays a road that passes
// the road check, no two alike; a refused draw is drawn again from the stage's next seed, and a
// stage no draw passes lays nothing and says so.
#include "game/course/drawn_roads.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "course_world.h"
#include "engine/content/resources.h"
#include "engine/content/template_writer.h"
#include "engine/core/log.h"
#include "game/course/road_drawer.h"
#include "game/course/road_level.h"

namespace {

class DrawnRoads : public course_testing::CourseWorld {};

TEST_F(DrawnRoads, EveryStageTo1000LaysACheckedRoadOfItsOwn) {
  std::set<std::size_t> seen;
  int redrawn = 0;
  for (int stage = course::kFirstDrawnStage; stage <= 1000; ++stage) {
    const auto road = course::LayDrawnRoad(stage);
    ASSERT_TRUE(road) << "stage " << stage;
    redrawn += road->attempt > 0 ? 1 : 0;
    const engine::SceneObject* proto = engine::Resources::LoadTemplate(road->resourcePath);
    ASSERT_NE(proto, nullptr) << road->resourcePath;
    const RoadLevel* level = proto->GetComponent<RoadLevel>();
    ASSERT_TRUE(level && level->RoadModuleFinish) << road->resourcePath;
    EXPECT_EQ(proto->name(), course::DrawnRoadName(stage));
    EXPECT_EQ(road->design.title, course::RoadTitle(stage));
    // Distinct: no two stages lay the same nodes (the line decides everything else).
    const auto nodes =
        engine::Resources::LoadJson(road->resourcePath)->at("children").at(0).at("components").dump();
    EXPECT_TRUE(seen.insert(std::hash<std::string>{}(nodes)).second)
        << "stage " << stage << " repeats a road";
    course::ForgetDrawnRoad(stage);
    ASSERT_EQ(engine::Resources::LoadTemplate(road->resourcePath), nullptr);
  }
  // Drawing again is for the odd draw; the drawer itself should keep the rules.
  EXPECT_LT(redrawn, 10);
}

TEST_F(DrawnRoads, ARefusedDrawIsDrawnAgainFromTheStagesNextSeed) {
  constexpr int stage = 42;
  // The first draw breaks the design's own rules, the second one only the road check's (a coin
  // floating far above the deck).
  const course::RoadDrawer broken = [](int s, std::uint32_t seed) {
    course::RoadDesign d = course::DrawRoadDesign(s, seed);
    if (seed == course::StageSeed(s, 0)) d.flags.clear();
    if (seed == course::StageSeed(s, 1))
      d.coins.push_back({course::CoinPattern::Hop, {{}, 200.0}, 3, 3.0, 0.0, 2.5, 12.0});
    return d;
  };
  const auto road = course::LayDrawnRoad(stage, broken);
  ASSERT_TRUE(road);
  EXPECT_EQ(road->attempt, 2);
  EXPECT_EQ(road->seed, course::StageSeed(stage, 2));
  ASSERT_EQ(road->refused.size(), 2u);
  const std::string first = "stage 42, seed " + std::to_string(course::StageSeed(stage, 0)) + ": ";
  const std::string second = "stage 42, seed " + std::to_string(course::StageSeed(stage, 1)) + ": ";
  EXPECT_EQ(road->refused[0].rfind(first, 0), 0u) << road->refused[0];
  EXPECT_NE(road->refused[0].find("0 flags"), std::string::npos) << road->refused[0];
  EXPECT_EQ(road->refused[1].rfind(second, 0), 0u) << road->refused[1];
  EXPECT_NE(road->refused[1].find("is not above the road surface"), std::string::npos) << road->refused[1];
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, first));
  // The road laid is the third seed's, exactly as an unbroken drawer draws it.
  const auto laid = engine::Resources::LoadJson(road->resourcePath);
  ASSERT_TRUE(laid);
  course::ForgetDrawnRoad(stage);
  const auto again = course::LayDrawnRoad(stage, [&](int s, std::uint32_t seed) {
    return course::DrawRoadDesign(s, seed == course::StageSeed(s, 0) ? course::StageSeed(s, 2) : seed);
  });
  ASSERT_TRUE(again);
  EXPECT_EQ(*engine::Resources::LoadJson(again->resourcePath), *laid);
}

TEST_F(DrawnRoads, AStageNoDrawPassesLaysNothingAndSaysSo) {
  const auto road = course::LayDrawnRoad(77, [](int s, std::uint32_t seed) {
    course::RoadDesign d = course::DrawRoadDesign(s, seed);
    d.waypoints.pop_back();  // never reaches the finish
    return d;
  });
  EXPECT_FALSE(road);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error,
                                    "No drawn road for stage 77 passed its checks in 16 draws"));
  EXPECT_EQ(engine::Resources::LoadTemplate(course::DrawnRoadPath(77)), nullptr);
}

TEST_F(DrawnRoads, LaidAStepAtATimeTheRoadIsTheSameAndADroppedOneLeavesNothing) {
  constexpr int stage = 321;
  const auto whole = course::LayDrawnRoad(stage);
  ASSERT_TRUE(whole);
  const auto wholeJson = engine::Resources::LoadJson(whole->resourcePath);
  course::ForgetDrawnRoad(stage);
  {
    course::DrawnRoadLaying laying(stage);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(laying.Step()) << "the work is spread over frames";
    while (!laying.Step()) {
    }
    ASSERT_TRUE(laying.result());
    EXPECT_EQ(laying.result()->seed, whole->seed);
    EXPECT_EQ(*engine::Resources::LoadJson(laying.result()->resourcePath), *wholeJson);
  }
  EXPECT_NE(engine::Resources::LoadTemplate(course::DrawnRoadPath(stage)), nullptr)
      << "a finished road stays";
  course::ForgetDrawnRoad(stage);
  // Dropped after drawing, building, writing, loading, and with its check under way.
  for (int taken = 1; taken <= 6; ++taken) {
    SCOPED_TRACE(taken);
    {
      course::DrawnRoadLaying laying(stage);
      for (int k = 0; k < taken; ++k) laying.Step();
    }
    EXPECT_EQ(engine::Resources::LoadTemplate(course::DrawnRoadPath(stage)), nullptr);
  }
}

}  // namespace
