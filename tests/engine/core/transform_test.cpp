// Transform placement: parenting with and without keeping the world placement, change stamps.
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

using TransformWorld = testing_support::TestWorld;

TEST_F(TransformWorld, WorldPlacementComposesThroughParents) {
  auto& parent = scene().CreateObject("p");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  auto& child = parent.CreateChild("c");
  child.transform().SetLocalPosition({0, 0, 1});
  // The local (0, 0, 1) is scaled to (0, 0, 2), turned by the 90 degree yaw to (2, 0, 0), then
  // moved by the parent's 10 to x = 12.
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(child.transform().forward(), {1, 0, 0});
  ExpectNear(child.transform().lossyScale(), {2, 2, 2});
  child.transform().SetPosition({10, 4, 0});
  // The inverse path: the world offset from the parent is (0, 4, 0), the yaw leaves y alone, and
  // dividing by the scale of 2 gives 2.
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
  // With the local placement kept, the world one changes: a's yaw turns (0, 0, 1) into (1, 0, 0),
  // and a's x of 5 makes it 6.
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
  // A refused call leaves the old parent, here none, so no cycle forms in the hierarchy.
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "descendant"));
}

TEST_F(TransformWorld, ChangeStampGrowsForMovedObjectAndItsChildren) {
  auto& a = scene().CreateObject("a");
  auto& b = a.CreateChild("b");
  // Read from the child before the parent moves: the child's own local values do not change, so a
  // larger stamp can only come through its parent.
  const auto before = b.transform().changeStamp();
  a.transform().Translate({0, 1, 0});
  EXPECT_GT(b.transform().changeStamp(), before);
  ExpectNear(b.transform().position(), {0, 1, 0});
}

}  // namespace
