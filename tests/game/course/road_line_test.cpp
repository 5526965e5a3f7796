// A road's centre line from its waypoints: corners rounded by the widest arc that fits, heights
// through the height marks, the ends where segments chain, and lines that cannot be built.
#include "game/course/road_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>
#include <vector>

namespace {

using course::RoadDesign;
using course::RoadLine;

RoadDesign Through(std::vector<course::RoadWaypoint> waypoints,
                   std::vector<course::RoadHeightMark> heights = {}) {
  RoadDesign d;
  d.name = "Test";
  d.waypoints = std::move(waypoints);
  d.heights = std::move(heights);
  return d;
}

course::RoadWaypoint Straight(double x, double y, double z) { return {{x, y, z}, true, std::nullopt}; }
course::RoadWaypoint Corner(double x, double y, double z) { return {{x, y, z}, false, std::nullopt}; }

std::optional<RoadLine> Build(const RoadDesign& d, std::vector<std::string>* faultsOut = nullptr) {
  std::vector<std::string> faults;
  auto line = RoadLine::Build(d, "Test.json", faults);
  if (faultsOut) *faultsOut = faults;
  return line;
}

TEST(RoadLine, AStraightRoadRunsAlongZWithNodesEveryTwelveUnits) {
  const auto line = Build(Through({Straight(0, 0, 0), Straight(0, 0, 450)}));
  ASSERT_TRUE(line);
  ASSERT_EQ(line->nodes().size(), 39u);  // 450 / 12 rounds to 38 segments
  for (const auto& n : line->nodes()) EXPECT_EQ(n.position.x, 0.0f);
  EXPECT_NEAR(line->length(), 450.0, 1e-6);
  const course::LinePoint end = line->At(line->length());
  EXPECT_NEAR(glm::distance(end.position, glm::dvec3(0, 0, 450)), 0.0, 1e-3);
  EXPECT_NEAR(end.tangent.z, 1.0, 1e-6);
  // A place by z is the first step of the table at or past it (steps are 0.2 apart).
  EXPECT_GE(line->DistanceAtZ(100), 100.0 - 1e-9);
  EXPECT_LT(line->DistanceAtZ(100), 100.2);
  EXPECT_DOUBLE_EQ(line->DistanceAtZ(1000), line->length());
}

TEST(RoadLine, RoundsEachCornerWithTheWidestArcItsLegsAllow) {
  // B takes a fifth of the straight before it (8 of 40): radius 8 / tan(18.43 deg) = 24. C takes
  // half of each 100-unit leg: radius 50 / tan(36.87 deg) = 66.7. D could take 150 but stops at 70.
  const auto line = Build(Through(
      {Straight(0, 0, 0), Straight(0, 0, 40), Corner(60, 0, 120), Straight(0, 0, 200), Straight(0, 0, 450)}));
  ASSERT_TRUE(line);
  EXPECT_NEAR(line->minRadius(), 24.0, 1e-9);
  // The bend's radius at C's apex, where the line swings furthest out.
  double apex = 0, widest = -1;
  for (double d = 0; d < line->length(); d += 0.5) {
    if (line->At(d).position.x > widest) {
      widest = line->At(d).position.x;
      apex = d;
    }
  }
  constexpr double half = 3.0;
  const double turned =
      std::abs(line->Heading(apex + half) - line->Heading(apex - half)) * glm::pi<double>() / 180;
  EXPECT_NEAR(2 * half / turned, 50.0 / 0.75, 2.0);
  // The arc's apex lies r (1 / cos(theta / 2) - 1) inside the corner point: 66.7 x 0.25.
  EXPECT_NEAR(widest, 60.0 - 50.0 / 0.75 * 0.25, 0.1);
}

TEST(RoadLine, PassesTheHeightMarksAndEndsLevel) {
  const auto line = Build(
      Through({Straight(0, 0, 0), Straight(0, 2, 450)}, {{{0, 3, 150}, 0.0}, {{0, 6, 300}, std::nullopt}}));
  ASSERT_TRUE(line);
  for (const auto& [z, y] : {std::pair{150.0, 3.0}, {300.0, 6.0}}) {
    SCOPED_TRACE(z);
    // To the stored nodes' 0.01 and the table's step.
    EXPECT_NEAR(line->At(line->DistanceAtZ(z)).position.y, y, 0.02);
  }
  const auto grade = [&](double d) {
    const glm::dvec3 t = line->At(d).tangent;
    return t.y / std::hypot(t.x, t.z);
  };
  EXPECT_NEAR(grade(line->DistanceAtZ(150)), 0.0, 0.005);  // the slope the mark asks for
  EXPECT_GT(grade(line->DistanceAtZ(225)), 0.005);         // climbing between the marks
  EXPECT_NEAR(grade(0), 0.0, 1e-6);
  EXPECT_NEAR(grade(line->length()), 0.0, 1e-3);
  EXPECT_NEAR(line->At(line->length()).position.y, 2.0, 1e-6);
}

TEST(RoadLine, RefusesWaypointsThatMakeNoLine) {
  struct Case {
    const char* what;
    RoadDesign design;
    const char* fault;
  };
  const std::vector<Case> cases = {
      {"one waypoint", Through({Straight(0, 0, 0)}), "two waypoints or more"},
      {"two at one place", Through({Straight(0, 0, 0), Corner(0, 1, 0), Straight(0, 0, 450)}),
       "waypoints 0 and 1 stand at the same place"},
      {"a line doubling back", Through({Straight(0, 0, 0), Corner(0, 0, 300), Straight(0, 0, 100)}),
       "turns back on itself at waypoint 1"},
      {"a height mark off the line",
       Through({Straight(0, 0, 0), Straight(0, 0, 450)}, {{{0.6, 2, 100}, std::nullopt}}),
       "height mark (0.6, 2, 100) is off the road's line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> faults;
    EXPECT_FALSE(Build(c.design, &faults));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    EXPECT_EQ(faults[0].rfind("Test.json: ", 0), 0u) << faults[0];
  }
  // Half a unit off still counts as on the line.
  EXPECT_TRUE(Build(Through({Straight(0, 0, 0), Straight(0, 0, 450)}, {{{0.45, 2, 100}, std::nullopt}})));
}

}  // namespace
