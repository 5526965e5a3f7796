// Grid coordinates and the weighted lottery.
#include <limits>
#include <map>
#include <string>

#include "brim/core/weighted_lottery.h"
#include "brim/core/xy.h"
#include "support/test_world.h"

namespace {

using Brim::Core::XY;
using List = std::vector<XY>;

TEST(XYTest, HashEqualityAndText) {
  // The hash is x times 10000000 plus y, so (3, 4) gives 30000000 + 4.
  EXPECT_EQ(XY::GetHashCodeByXY(3, 4), 30000004);
  EXPECT_EQ(XY(3, 4).GetHashCode(), 30000004);
  // 1000 times 10000000 is 10000000000, which leaves 1410065408 after wrapping at 2 to the power
  // 32.
  EXPECT_EQ(XY::GetHashCodeByXY(1000, 0), static_cast<int32_t>(1000u * 10000000u));  // wraps, no overflow trap
  XY a(1, 2);
  (void)a.GetHashCode();  // caching the hash does not change equality
  EXPECT_EQ(a, XY(1, 2));
  EXPECT_NE(a, XY(2, 1));
  // Empty marks "no cell" and must stay distinct from (0, 0), which is a real one.
  EXPECT_TRUE(XY::Empty.isEmpty());
  EXPECT_FALSE(XY::zero.isEmpty());
  EXPECT_EQ(XY(-1, 5).ToString(), "(-1, 5)");
  EXPECT_EQ((XY(1, 2) + XY(3, -4)), XY(4, -2));
  // The grid's y becomes the world's z, and the height stays 0.
  EXPECT_EQ(XY(2, 3).ToVector3(), glm::vec3(2, 0, 3));
}

TEST(XYTest, NeighboursStepsAndDelta) {
  EXPECT_TRUE(XY(0, 0).Adjacent({0, 1}));
  EXPECT_TRUE(XY(0, 0).Adjacent({-1, 0}));
  EXPECT_FALSE(XY(0, 0).Adjacent({1, 1}));
  EXPECT_FALSE(XY(0, 0).Adjacent({0, 0}));
  // -1 reports that one end is Empty, a value no real distance can take. Between real cells the
  // distance adds both axes: 2 + 3 = 5.
  EXPECT_EQ(XY::Step(XY::Empty, {1, 1}), -1);
  EXPECT_EQ(XY::Step({0, 0}, {2, -3}), 5);
  EXPECT_EQ(XY::Delta({0, 0}, {2, -3}), XY(2, 3));
  // The order is part of what is checked: the walk starts at (0, -1) and goes once round the cell.
  EXPECT_EQ(XY::SurroundingXYs({0, 0}),
            (List{{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}));
}

TEST(XYTest, GridWalksAndLimits) {
  const XY c(5, 5);
  // Each axis covers 4 and 5 but not 6, and y runs fastest.
  EXPECT_EQ(c.GetGrid(1, 1, 1), (List{{4, 4}, {4, 5}, {5, 4}, {5, 5}}));
  // Both limits are the cell itself, so the last argument alone decides whether a cell on the
  // limit is kept.
  EXPECT_EQ(c.GetGrid(1, 1, 1, {5, 5}, {5, 5}, false), List{});
  EXPECT_EQ(c.GetGrid(1, 1, 1, {5, 5}, {5, 5}, true), (List{{5, 5}}));
  EXPECT_EQ(c.GetGrid(0, 2, 1).size(), 4u);
}

using Lottery = testing_support::TestWorld;

TEST_F(Lottery, SeededDrawsRepeatAndFollowTheWeights) {
  std::vector<std::pair<float, std::string>> tuples{{1.0f, "light"}, {3.0f, "heavy"}};
  // The first call reorders tuples, so the second one starts from another order and must still
  // draw the same list.
  auto first = Brim::Core::WeightedLottery::GetList(tuples, 4000, 7);
  auto second = Brim::Core::WeightedLottery::GetList(tuples, 4000, 7);
  EXPECT_EQ(first, second);
  ASSERT_EQ(first.size(), 4000u);
  std::map<std::string, int> counts;
  for (auto& s : first) counts[s]++;
  // Heavy holds 3 of 4 parts of the weight, hence 0.75. The margin of 0.03 allows 120 draws out of
  // 4000 either way, and the fixed seed makes the outcome repeatable.
  EXPECT_NEAR(counts["heavy"] / 4000.0, 0.75, 0.03);
  EXPECT_EQ(tuples.front().second, "heavy");  // sorted in place, heaviest first
}

TEST_F(Lottery, UnseededDrawsUseTheEnginesSharedGenerator) {
  std::vector<std::pair<float, int>> tuples{{1.0f, 1}, {1.0f, 2}, {1.0f, 3}};
  auto drawAfterSeed = [&](std::uint32_t seed) {
    engine::Random::InitState(seed);
    return Brim::Core::WeightedLottery::GetList(tuples, 40);
  };
  const auto a = drawAfterSeed(5);
  EXPECT_EQ(drawAfterSeed(5), a) << "the engine's seed decides unseeded draws";
  EXPECT_NE(drawAfterSeed(6), a);
  engine::Random::InitState(5);
  // The first value after seeding with 5. The same seed followed by a draw must give a different
  // next value, or the lottery would not have consumed the shared generator.
  const float fresh = engine::Random::Value();
  drawAfterSeed(5);
  EXPECT_NE(engine::Random::Value(), fresh) << "drawing advanced the shared generator";
}

TEST_F(Lottery, EmptyZeroCountAndHopelessWeights) {
  std::vector<std::pair<float, int>> empty;
  EXPECT_TRUE(Brim::Core::WeightedLottery::GetList(empty, 3, 1).empty());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Lottery can't choose anything because tuples are empty."));
  std::vector<std::pair<float, int>> some{{2.0f, 1}};
  EXPECT_TRUE(Brim::Core::WeightedLottery::GetList(some, 0, 1).empty());
}

TEST_F(Lottery, WeightTable) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<float> weights;
    const char* error;      // nullptr: draws succeed
    int onlyItem;           // the item every draw gives, or -1
  };
  // The sums of the third and fourth rows are 0 and -2, yet they draw, so a check of the total
  // alone would wrongly refuse them. In the last row 3e38 + 3e38 is 6e38, while a float ends near
  // 3.4e38.
  const Case cases[] = {
      {{0.0f, -1.0f}, "no weight is positive", -1},    // refused instead of drawing for ever
      {{-2.0f}, "no weight is positive", -1},
      {{1.0f, -1.0f}, nullptr, 0},                      // the positive weight wins every draw
      {{1.0f, -3.0f}, nullptr, 0},
      {{inf, 1.0f}, "a weight is not a finite number", -1},
      {{1.0f, nan}, "a weight is not a finite number", -1},
      {{-inf, 1.0f}, "a weight is not a finite number", -1},
      {{3e38f, 3e38f}, nullptr, -1},                    // a sum beyond float range still draws
  };
  for (const auto& c : cases) {
    // Refused rows log errors, and later rows expect a count of 0, so each row needs an empty log.
    engine::Log::ClearCapture();
    std::vector<std::pair<float, int>> tuples;
    // The item is the weight's index in the row, so onlyItem still names the right weight after
    // the list has been sorted.
    for (std::size_t i = 0; i < c.weights.size(); ++i) tuples.push_back({c.weights[i], static_cast<int>(i)});
    for (int seed : {-1, 3}) {
      auto drawn = Brim::Core::WeightedLottery::GetList(tuples, 20, seed);
      SCOPED_TRACE(testing::Message() << "weights[0]=" << c.weights[0] << " seed=" << seed);
      if (c.error) {
        EXPECT_TRUE(drawn.empty());
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, c.error));
        continue;
      }
      EXPECT_EQ(drawn.size(), 20u);
      EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
      if (c.onlyItem >= 0) {
        EXPECT_EQ(drawn, std::vector<int>(20, c.onlyItem));
      }
    }
  }
}

}  // namespace
