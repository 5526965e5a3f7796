// The stage drawer: the same stage and seed draw the same road anywhere, each road is named from
// its number, and the difficulty a player feels rises with the stage and levels off.
#include "game/course/road_drawer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "game/course/road_build.h"
#include "game/course/road_segment_writer.h"
#include "game/flow/gameplay_constant.h"

namespace {

using course::DifficultyOf;

std::string Text(int stage, std::uint32_t seed) {
  std::vector<std::string> faults;
  const auto road = course::BuildRoad(course::DrawRoadDesign(stage, seed), "drawn", faults);
  return road ? course::SegmentTemplateText(*road) : "refused: " + faults.front();
}

TEST(RoadDrawer, TheSameStageAndSeedDrawTheSameRoad) {
  const std::uint32_t seed = course::StageSeed(123, 0);
  EXPECT_EQ(Text(123, seed), Text(123, seed));
  EXPECT_NE(Text(123, seed), Text(123, course::StageSeed(123, 1)));
  EXPECT_NE(course::StageSeed(123, 0), course::StageSeed(124, 0));
  // The seeds are fixed numbers (integer arithmetic only), the same on every platform.
  EXPECT_EQ(course::StageSeed(9, 0), 3321252504u);
  EXPECT_EQ(course::StageSeed(1000, 3), 3097978459u);
}

TEST(RoadDrawer, EachRoadIsNamedFromItsNumber) {
  // Two capitalised words and the number: "Windy Ridge 42".
  auto word = [](const std::string& w) {
    if (w.size() < 2 || !std::isupper(static_cast<unsigned char>(w[0]))) return false;
    for (std::size_t i = 1; i < w.size(); ++i) {
      if (!std::islower(static_cast<unsigned char>(w[i]))) return false;
    }
    return true;
  };
  for (int stage : {9, 42, 500, 1000}) {
    SCOPED_TRACE(stage);
    const std::string title = course::RoadTitle(stage);
    std::istringstream in(title);
    std::string first, second, number, rest;
    in >> first >> second >> number >> rest;
    EXPECT_TRUE(word(first) && word(second)) << title;
    EXPECT_EQ(number, std::to_string(stage));
    EXPECT_TRUE(rest.empty()) << title;
    EXPECT_EQ(course::DrawRoadDesign(stage, 7).title, title);
  }
  EXPECT_EQ(course::DrawnRoadName(42), "Road0042");
  EXPECT_EQ(course::DrawnRoadName(1000), "Road1000");
}

TEST(RoadDrawer, TheDifficultyRisesWithTheStageAndLevelsOff) {
  EXPECT_EQ(DifficultyOf(course::kFirstDrawnStage).level, 0.0);
  for (int s = course::kFirstDrawnStage + 1; s <= 1000; ++s) {
    const auto a = DifficultyOf(s - 1), b = DifficultyOf(s);
    ASSERT_GE(b.level, a.level) << s;
    ASSERT_GE(b.sweep, a.sweep) << s;
    ASSERT_GE(b.obstacles, a.obstacles) << s;
    ASSERT_LE(b.obstacleGap, a.obstacleGap) << s;
    ASSERT_LE(b.minCornerRadius, a.minCornerRadius) << s;
    ASSERT_GE(b.bridges, a.bridges) << s;
    ASSERT_GE(b.openBends, a.openBends) << s;
    ASSERT_GE(b.climb, a.climb) << s;
  }
  EXPECT_GT(DifficultyOf(300).level, 0.95);
  EXPECT_LT(DifficultyOf(1000).level - DifficultyOf(400).level, 0.02);
  // The ceiling stays fair: corners no tighter than the designed roads' tightest (10), obstacles
  // no closer than a hop apart.
  EXPECT_GE(DifficultyOf(1000).minCornerRadius, 10.0);
  EXPECT_GE(DifficultyOf(1000).obstacleGap, GameplayConstant::MAX_VELOCITY_XZ / 3.0 + 5.0);
}

// What a player feels, on the drawn roads themselves: the first twenty against the last twenty.
TEST(RoadDrawer, LaterRoadsAreLongerTighterBusierNarrowerAndClimbMore) {
  struct Feel {
    double ridden = 0, obstacles = 0, narrow = 0, railed = 0, climb = 0, tightest = 0;
  };
  auto feel = [](int from, int to) {
    Feel f;
    for (int s = from; s <= to; ++s) {
      std::vector<std::string> faults;
      const auto road =
          course::BuildRoad(course::DrawRoadDesign(s, course::StageSeed(s, 0)), "drawn", faults);
      if (!road) continue;
      const double length = road->line.length();
      f.ridden += length;
      f.obstacles += static_cast<double>(road->obstacles.size());
      for (const auto& b : road->blocks) f.obstacles += b.count;
      for (const auto& p : road->deck) f.narrow += p.kind == course::DeckKind::Narrow ? p.to - p.from : 0;
      for (const auto& r : road->RailSpans()) f.railed += r.to - r.from;
      for (double d = 0.5; d <= length; d += 0.5)
        f.climb += std::max(0.0, road->line.At(d).position.y - road->line.At(d - 0.5).position.y);
      f.tightest += road->line.minRadius();
    }
    return f;
  };
  const Feel early = feel(9, 28), late = feel(981, 1000);
  EXPECT_GT(late.ridden, early.ridden * 1.1);
  // Half as many again at least: obstacles of one straight keep a knock-back's distance apart,
  // so the straights hold fewer than they would packed close.
  EXPECT_GT(late.obstacles, early.obstacles * 1.5);
  EXPECT_GT(late.narrow, early.narrow + 20 * 20);  // a bridge of 20 or more on every late road
  EXPECT_LT(late.railed / late.ridden, early.railed / early.ridden);
  EXPECT_GT(late.climb, early.climb * 2);
  EXPECT_LT(late.tightest, early.tightest);
}

}  // namespace
