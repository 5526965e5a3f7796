// Transform conventions: Euler degrees applied z, then x, then y, read back in 0..360;
// forward = +z; parenting with and without keeping the world placement.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/euler.h"
#include "support/test_world.h"

namespace {

using glm::vec3;

void ExpectNear(const vec3& a, const vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << "x";
  EXPECT_NEAR(a.y, b.y, eps) << "y";
  EXPECT_NEAR(a.z, b.z, eps) << "z";
}

struct RotationCase {
  vec3 euler;
  vec3 forward;  // rotation * (0,0,1)
  vec3 up;       // rotation * (0,1,0)
};

TEST(EulerConventions, KnownRotationsMoveTheAxesAsExpected) {
  const RotationCase cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},     // yaw right
      {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},   // yaw left
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},    // pitch nose down
      {{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}},   // pitch nose up
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},    // roll left
      {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}},
      // z first, then x, then y: roll 90, then pitch 90, then yaw 90
      {{90, 90, 90}, {0, -1, 0}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    const glm::quat q = engine::EulerDegrees(c.euler);
    ExpectNear(q * vec3(0, 0, 1), c.forward);
    ExpectNear(q * vec3(0, 1, 0), c.up);
  }
}

TEST(EulerConventions, ReadBackIsInZeroTo360AndRoundTrips) {
  const vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {45, 270, 0}, {0, 359, 1}, {80, 190, 300}};
  for (const auto& e : cases) {
    const vec3 back = engine::ToEulerDegrees(engine::EulerDegrees(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Same rotation, whatever the spelling.
    EXPECT_LT(engine::AngleBetween(engine::EulerDegrees(back), engine::EulerDegrees(e)), 0.01f);
    const vec3 wrapped{engine::WrapDegrees(e.x), engine::WrapDegrees(e.y), engine::WrapDegrees(e.z)};
    if (e.x > -90 && e.x < 90) ExpectNear(back, wrapped, 1e-2f);
  }
}

TEST(EulerConventions, AngleHelpers) {
  EXPECT_FLOAT_EQ(engine::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(engine::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(engine::MoveTowardsAngle(350, 10, 5), 355);
  EXPECT_FLOAT_EQ(engine::WrapDegrees(-90), 270);
  EXPECT_NEAR(engine::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-4);
  const glm::quat look = engine::LookRotation({1, 0, 0});
  ExpectNear(look * vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(look * vec3(0, 1, 0), {0, 1, 0});
}

using TransformWorld = testing_support::TestWorld;

TEST_F(TransformWorld, WorldPlacementComposesThroughParents) {
  auto& parent = scene().CreateObject("p");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  auto& child = parent.CreateChild("c");
  child.transform().SetLocalPosition({0, 0, 1});
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(child.transform().forward(), {1, 0, 0});
  ExpectNear(child.transform().lossyScale(), {2, 2, 2});
  child.transform().SetPosition({10, 4, 0});
  ExpectNear(child.transform().localPosition(), {0, 2, 0});
  ExpectNear(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST_F(TransformWorld, ReparentingKeepsWorldOrLocalPlacement) {
  auto& a = scene().CreateObject("a");
  a.transform().SetPosition({5, 0, 0});
  a.transform().SetEulerAngles({0, 90, 0});
  auto& b = scene().CreateObject("b");
  b.transform().SetPosition({1, 2, 3});

  b.SetParent(&a, true);
  ExpectNear(b.transform().position(), {1, 2, 3});
  EXPECT_EQ(b.parent(), &a);

  auto& c = scene().CreateObject("c");
  c.transform().SetLocalPosition({0, 0, 1});
  c.SetParent(&a, false);
  ExpectNear(c.transform().localPosition(), {0, 0, 1});
  ExpectNear(c.transform().position(), {6, 0, 0});

  c.SetParent(nullptr, true);
  EXPECT_EQ(c.parent(), nullptr);
  ExpectNear(c.transform().position(), {6, 0, 0});
  EXPECT_EQ(scene().rootCount(), 2u);  // a and c; b is a's child
}

TEST_F(TransformWorld, ParentingIntoOwnDescendantIsRefused) {
  auto& a = scene().CreateObject("a");
  auto& b = a.CreateChild("b");
  a.SetParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "descendant"));
}

TEST_F(TransformWorld, ChangeStampGrowsForMovedObjectAndItsChildren) {
  auto& a = scene().CreateObject("a");
  auto& b = a.CreateChild("b");
  const auto before = b.transform().changeStamp();
  a.transform().Translate({0, 1, 0});
  EXPECT_GT(b.transform().changeStamp(), before);
  ExpectNear(b.transform().position(), {0, 1, 0});
}

}  // namespace
