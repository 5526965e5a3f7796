// A design laid out on its line: places resolved, deck pieces, railings on the bends, coins on
// the surface, and the design's own rules, each broken once.
#include "game/course/road_build.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/course/road_segment_writer.h"

namespace {

using course::RoadDesign;

// A straight road with the least a road needs: 15 coins and a flag.
RoadDesign Plain() {
  RoadDesign d;
  d.name = "Test";
  d.waypoints = {{{0, 0, 0}, true, std::nullopt}, {{0, 0, 450}, true, std::nullopt}};
  d.coins = {{course::CoinPattern::Line, {10, std::nullopt}, 15, 3.0}};
  d.flags = {{100, std::nullopt}};
  return d;
}

// Out to the side and back: bends where the railings go, straights for obstacles.
RoadDesign Bendy() {
  RoadDesign d = Plain();
  d.waypoints = {{{0, 0, 0}, true, std::nullopt},
                 {{0, 0, 100}, true, std::nullopt},
                 {{60, 0, 200}, false, std::nullopt},
                 {{0, 0, 300}, true, std::nullopt},
                 {{0, 0, 450}, true, std::nullopt}};
  return d;
}

std::optional<course::RoadBuild> Build(const RoadDesign& d, std::vector<std::string>& faults) {
  return course::BuildRoad(d, "Test.json", faults);
}

TEST(RoadBuild, SetsThePicksUpsOnTheSurfaceAndRailsTheBends) {
  RoadDesign d = Bendy();
  d.coins.push_back({course::CoinPattern::Arc, {{}, 320.0}, 5, 4.0, 0.0, 3.0});
  d.pieces = {{{{}, 340.0}, course::DeckKind::Wide}};
  std::vector<std::string> faults;
  const auto road = Build(d, faults);
  ASSERT_TRUE(road) << faults.front();
  ASSERT_EQ(road->coins.size(), 20u);
  for (int k = 0; k < 15; ++k) {
    const auto& coin = road->coins[static_cast<std::size_t>(k)];
    EXPECT_NEAR(coin.position.y, course::kCoinLift, 1e-3);
    EXPECT_NEAR(coin.position.x, 0.0, 1e-3);
    EXPECT_EQ(coin.yaw, 0.0);
  }
  // The arc swings its amplitude out at its middle coin, to the right of the road.
  const glm::dvec3 middle = road->coins[17].position;
  const double at = road->line.DistanceAtZ(320) + 8;
  EXPECT_NEAR(glm::distance(middle, road->line.SurfacePoint(at, 3.0, course::kCoinLift)), 0.0, 1e-6);
  EXPECT_NEAR(middle.x, 3.0, 0.05);
  // The deck: normal up to where it reaches z 340, then wide to the end.
  ASSERT_EQ(road->deck.size(), 2u);
  EXPECT_EQ(road->deck[0].kind, course::DeckKind::Wide);
  EXPECT_EQ(road->deck[1].kind, course::DeckKind::Normal);
  EXPECT_DOUBLE_EQ(road->deck[0].to, road->deck[1].from);
  EXPECT_DOUBLE_EQ(road->deck[1].to, road->line.length());
  // Railings along the bends only (each turn and 16 either side), not on the straights at the ends.
  const auto rails = road->RailSpans();
  ASSERT_FALSE(rails.empty());
  for (const auto& r : rails) {
    EXPECT_GT(road->line.At(r.from).position.z, 60.0);
    EXPECT_LT(road->line.At(r.to).position.z, 345.0);
  }
  // A railing's collider boxes follow it in straight stretches of 2 to 16 units, end to end.
  const auto stretches = road->RailStretches(rails[0].from, rails[0].to, 4.2);
  ASSERT_GT(stretches.size(), 2u);
  EXPECT_DOUBLE_EQ(stretches.front().first, rails[0].from);
  EXPECT_DOUBLE_EQ(stretches.back().second, rails[0].to);
  for (std::size_t k = 0; k < stretches.size(); ++k) {
    EXPECT_LE(stretches[k].second - stretches[k].first, 16.0 + 1e-9);
    if (k) {
      EXPECT_DOUBLE_EQ(stretches[k].first, stretches[k - 1].second);
    }
  }
  // An open stretch around a railing leaves it out.
  d.openRails = {{{0, std::nullopt}, {{}, 450.0}}};
  EXPECT_TRUE(Build(d, faults)->RailSpans().empty());
}

TEST(RoadBuild, RefusesADesignThatBreaksARule) {
  struct Case {
    const char* what;
    std::function<void(RoadDesign&)> breakIt;
    const char* fault;
  };
  const std::vector<Case> cases = {
      {"too few coins", [](RoadDesign& d) { d.coins[0].count = 14; }, "14 coins (15..40 wanted)"},
      {"too many coins",
       [](RoadDesign& d) {
         d.coins.push_back(d.coins[0]);
         d.coins.push_back(d.coins[0]);
       },
       "45 coins (15..40 wanted)"},
      {"no flag", [](RoadDesign& d) { d.flags.clear(); }, "0 flags (1..3 wanted)"},
      {"four flags", [](RoadDesign& d) { d.flags.assign(4, d.flags[0]); }, "4 flags (1..3 wanted)"},
      {"finish short of 450", [](RoadDesign& d) { d.waypoints.back().at.z = 440; },
       "the road must end at (0, y, 450)"},
      {"a mace in a bend",
       [](RoadDesign& d) {
         d.obstacles = {{course::ObstacleKind::Mace, {{}, 150.0}}};
       },
       "mace at"},
      {"blocks on a normal deck",
       [](RoadDesign& d) {
         d.blocks = {{{{}, 380.0}, 2, 9}};
       },
       "needs the wide piece over world x 0..15"},
      {"a dip below the fall line",
       [](RoadDesign& d) {
         d.heights = {{{0, -46, 50}, std::nullopt}};
       },
       "more than 45 below the finish"},
      {"coins past the finish", [](RoadDesign& d) { d.coins[0].at.distance = 470; }, "a coin at"},
      {"pieces out of order",
       [](RoadDesign& d) {
         d.pieces = {{{200, std::nullopt}, course::DeckKind::Wide},
                     {{100, std::nullopt}, course::DeckKind::Narrow}};
       },
       "does not follow the one before"},
      {"a line that cannot be built", [](RoadDesign& d) { d.waypoints[2].at = d.waypoints[1].at; },
       "stand at the same place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoadDesign d = Bendy();
    c.breakIt(d);
    std::vector<std::string> faults;
    EXPECT_FALSE(Build(d, faults));
    bool found = false;
    for (const auto& f : faults) found = found || f.find(c.fault) != std::string::npos;
    EXPECT_TRUE(found) << (faults.empty() ? "no fault" : faults.front());
  }
  std::vector<std::string> faults;
  EXPECT_TRUE(Build(Bendy(), faults)) << (faults.empty() ? "" : faults.front());
}

TEST(RoadBuild, LaysARoadFromLegsAsLongAsTheyMakeItWithTheDeckClearOfItsJoints) {
  RoadDesign d = Plain();
  d.waypoints.clear();
  d.line = course::LaidLine{{{300, 0, 0}}, {{0, 0}}};
  d.pieces = {{{0, std::nullopt, 40.0}, course::DeckKind::Narrow}};
  std::vector<std::string> faults;
  auto road = Build(d, faults);
  ASSERT_TRUE(road) << faults.front();
  EXPECT_NEAR(road->line.At(road->line.length()).position.z, 300.0, 0.01);
  ASSERT_EQ(road->deck.size(), 2u);
  EXPECT_DOUBLE_EQ(road->deck[0].to, road->line.length() - 40);
  // A joint on the node at 264 and the deck changing half a unit before it would leave a sliver of
  // deck on one spline: refused. On the joint itself it is fine.
  d.joints = {{{264, std::nullopt}, 1.0, 0.0}};
  d.pieces = {{{263.5, std::nullopt}, course::DeckKind::Narrow}};
  EXPECT_FALSE(Build(d, faults));
  ASSERT_FALSE(faults.empty());
  EXPECT_NE(faults.back().find("the deck changes at 263.5, too near the joint at 264.0"), std::string::npos)
      << faults.back();
  faults.clear();
  d.pieces = {{{264, std::nullopt}, course::DeckKind::Narrow}};
  road = Build(d, faults);
  ASSERT_TRUE(road) << faults.front();
  const auto tracks = course::WriteSegmentTemplate(*road)["children"];
  ASSERT_EQ(tracks[0]["name"], "Track");
  ASSERT_EQ(tracks[1]["name"], "Track2");
  // Each spline's deck is whole: the narrow one up to the joint, the normal one after it.
  EXPECT_EQ(tracks[0]["children"][0]["name"], "Surface1");
  EXPECT_EQ(tracks[0]["children"][0]["components"][0]["to"], 1.0);
  EXPECT_EQ(tracks[1]["children"][0]["name"], "Surface2_2");
  EXPECT_EQ(tracks[1]["children"][0]["components"][0]["from"], 0.0);
  for (const auto& piece : tracks[1]["children"]) EXPECT_NE(piece["name"], "Surface1_2");
}

}  // namespace
