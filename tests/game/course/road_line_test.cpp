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

// A line laid from legs: `legs` as {length} straights or {0, radius, turn} arcs.
RoadDesign Laid(std::vector<course::RoadLeg> legs, std::vector<course::GradeKnot> grades = {{0, 0}},
                std::vector<course::RoadJoint> joints = {}) {
  RoadDesign d;
  d.name = "Test";
  d.line = course::LaidLine{std::move(legs), std::move(grades)};
  d.joints = std::move(joints);
  return d;
}

RoadDesign Spaced(RoadDesign d, double nodeSpacing) {
  d.line->nodeSpacing = nodeSpacing;
  return d;
}

course::RoadLeg S(double length) { return {length, 0, 0}; }
course::RoadLeg A(double radius, double turn) { return {0, radius, turn}; }

double Grade(const course::LinePoint& p) { return p.tangent.y / std::hypot(p.tangent.x, p.tangent.z); }

TEST(RoadLine, ALaidLineIsExactlyAsTightAsItsLegsAndClimbsAsItsGrades) {
  // Out along a right quarter turn and a left one, both radius 28, at a steady grade of 0.05.
  const auto line = Build(Laid({S(40), A(28, 90), S(30), A(28, -90), S(60)}, {{0, 0.05}}));
  ASSERT_TRUE(line);
  constexpr double pi = glm::pi<double>();
  // The 3D length runs sqrt(1 + g^2) longer than the plan.
  const double stretch = std::sqrt(1 + 0.05 * 0.05);
  const course::LinePoint turned = line->At((40 + 14 * pi) * stretch);
  EXPECT_NEAR(turned.position.x, 28.0, 0.05);
  EXPECT_NEAR(turned.position.z, 68.0, 0.05);
  EXPECT_NEAR(line->Heading((40 + 14 * pi) * stretch), 90.0, 0.5);
  // Halfway round the first arc: 45 degrees turned over 7 pi, a radius of 28.
  const double mid = (40 + 7 * pi) * stretch;
  const double rate = (line->Heading(mid + 2) - line->Heading(mid - 2)) * pi / 180 / (4 / stretch);
  EXPECT_NEAR(1 / rate, 28.0, 0.5);
  EXPECT_NEAR(Grade(line->At(mid)), 0.05, 0.002);
  EXPECT_NEAR(Grade(line->At(20)), 0.05, 0.002);
  // The legs end 86 off x 0: a level jog of two radius-40 arcs before the last straight brings
  // the line to the finish, heading +z; the tightest corner stays the legs' own.
  const course::LinePoint end = line->At(line->length());
  EXPECT_NEAR(end.position.x, 0.0, 0.01);
  EXPECT_NEAR(end.tangent.x, 0.0, 1e-3);
  EXPECT_DOUBLE_EQ(line->minRadius(), 28.0);
  // The heights are the grade integrated along the plan, the jog's two arcs included.
  EXPECT_NEAR(end.position.y, 0.05 * (130 + 28 * pi + 2 * 40 * std::acos(1 - 86.0 / 80)), 0.02);
  // A straight road of one leg: up 0.1 per unit over 100, nothing turned, no corner.
  const auto ramp = Build(Laid({S(100)}, {{0, 0.1}}));
  ASSERT_TRUE(ramp);
  EXPECT_NEAR(ramp->At(ramp->length()).position.y, 10.0, 0.01);
  EXPECT_NEAR(ramp->At(ramp->length()).position.z, 100.0, 0.01);
  EXPECT_NEAR(ramp->length(), 100 * std::sqrt(1.01), 0.01);
  EXPECT_GT(ramp->minRadius(), 1e8);
}

TEST(RoadLine, ALiftOffSpeedOnlyWhereTheRoadFallsAwayBeneathTheWheel) {
  struct Case {
    const char* what;
    RoadDesign design;
    std::optional<double> speed;  // none: a wheel never leaves it
    double from = 0, to = 0;      // where the road falls away fastest
  };
  // The brow's grade falls from 0.1 to -0.1 over 20 units: a vertical curvature of 0.01, whose
  // wheel centre (0.67 higher) leaves at sqrt(g (1 + 0.67 x 0.01) / 0.01) = 31.4 units/s (with its
  // nodes close enough for their cubics to follow the grade exactly).
  const std::vector<Case> cases = {
      {"a level straight", Laid({S(200)}), std::nullopt},
      {"a level hairpin", Laid({S(30), A(8, 180), S(30), A(8, -180), S(30)}), std::nullopt},
      {"a dip", Laid({S(200)}, {{0, -0.1}, {60, -0.1}, {100, 0.1}}), std::nullopt},
      {"a brow", Spaced(Laid({S(200)}, {{0, 0.1}, {60, 0.1}, {80, -0.1}}), 2), 31.4, 60, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto line = Build(c.design);
    ASSERT_TRUE(line);
    const course::LiftOff lift = line->LiftOffSpeed(0.67, 9.81);
    if (!c.speed) {
      // Bends turn the wheel sideways and dips press it down; where the grade settles the nodes'
      // cubics may bulge a little, but only a wheel at twice the speed cap would feel it.
      EXPECT_TRUE(!lift.speed || *lift.speed > 70) << *lift.speed << " at " << lift.at;
      continue;
    }
    ASSERT_TRUE(lift.speed);
    EXPECT_NEAR(*lift.speed, *c.speed, 0.05 * *c.speed);
    EXPECT_GE(lift.at, c.from);
    EXPECT_LE(lift.at, c.to * 1.01);
  }
}

TEST(RoadLine, JointsCutTheNodesIntoSplinesThatLeaveKinked) {
  const auto line = Build(
      Laid({S(120)}, {{0, 0}}, {{{50, std::nullopt}, 2.0, -0.02}, {{0, std::nullopt, 33.0}, -1.0, 0.01}}));
  ASSERT_TRUE(line);
  ASSERT_EQ(line->joints().size(), 2u);
  // The nodes lie 12 apart: the joints fall on the nearest, 48 and 84 along (33 before the end).
  const course::SplineJoint& a = line->joints()[0];
  const course::SplineJoint& b = line->joints()[1];
  EXPECT_EQ(a.node, 4u);
  EXPECT_EQ(b.node, 7u);
  EXPECT_NEAR(a.distance, 48.0, 1e-6);
  EXPECT_NEAR(b.distance, 84.0, 1e-6);
  // The later spline leaves its first node turned right by 2 degrees and 0.02 steeper down.
  const glm::dvec3 handle = a.direction - glm::dvec3(line->nodes()[a.node].position);
  EXPECT_NEAR(glm::degrees(std::atan2(handle.x, handle.z)), 2.0, 0.2);
  EXPECT_NEAR(handle.y / std::hypot(handle.x, handle.z), -0.02, 0.003);
  EXPECT_EQ(glm::dvec3(line->nodes()[b.node].direction).x, 0.0);  // the node itself keeps its line
  const glm::dvec3 other = b.direction - glm::dvec3(line->nodes()[b.node].position);
  EXPECT_NEAR(glm::degrees(std::atan2(other.x, other.z)), -1.0, 0.2);
  EXPECT_NEAR(other.y / std::hypot(other.x, other.z), 0.01, 0.003);
  // A convex joint throws a wheel up: at 35, a 0.02 kink hops (35 x 0.02)^2 / 2g; a concave one not.
  EXPECT_NEAR(course::JointHop(a, 35, 9.81), 0.49 / 19.62, 1e-9);
  EXPECT_EQ(course::JointHop(b, 35, 9.81), 0.0);
}

TEST(RoadLine, RefusesLegsAndJointsThatMakeNoRoad) {
  struct Case {
    const char* what;
    RoadDesign design;
    const char* fault;
  };
  const std::vector<Case> cases = {
      {"legs ending too far off to jog back", Laid({S(30), A(20, 90), S(200), A(20, -90), S(30)}),
       "further than a jog of radius 40 brings back"},
      {"a leg far past any road", Laid({S(1e9)}),
       "the legs run 1000000000 long, more than the 5000 a road may"},
      {"a joint on the root", Laid({S(120)}, {{0, 0}}, {{{2, std::nullopt}, 1.0, 0.0}}),
       "falls on an end of the road"},
      {"a joint on the finish", Laid({S(120)}, {{0, 0}}, {{{118, std::nullopt}, 1.0, 0.0}}),
       "falls on an end of the road"},
      {"joints out of order",
       Laid({S(120)}, {{0, 0}}, {{{60, std::nullopt}, 1.0, 0.0}, {{30, std::nullopt}, 1.0, 0.0}}),
       "does not follow the joint before"},
      {"two joints on one node",
       Laid({S(120)}, {{0, 0}}, {{{60, std::nullopt}, 1.0, 0.0}, {{62, std::nullopt}, 1.0, 0.0}}),
       "does not follow the joint before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> faults;
    EXPECT_FALSE(Build(c.design, &faults));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    EXPECT_EQ(faults[0].rfind("Test.json: ", 0), 0u) << faults[0];
  }
}

}  // namespace
