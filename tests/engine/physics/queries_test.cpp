// Ray casts: hits, misses, layers, triggers, one collider alone and the ignored layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/mesh_gen.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "support/physics_world.h"

namespace {

using engine::BoxCollider;
using engine::RigidBody;
using engine::SceneObject;
using engine::SphereCollider;
using testing_support::PhysicsTest;

// The three boxes lie along +z from the ray's origin, nearest first Volume, Near, Far, so each
// change of mask, range or trigger mode shows up as a different name or a miss.
TEST_F(PhysicsTest, RaycastHitsMissesLayersAndTriggers) {
  SceneObject& near = StaticBox("Near", {0, 0, 5}, {2, 2, 2});
  // Only Near is moved to layer 3, so a mask without that bit lets the ray through to Far.
  near.SetLayer(3);
  StaticBox("Far", {0, 0, 20}, {2, 2, 2});
  SceneObject& volume = StaticBox("Volume", {0, 0, 2}, {2, 2, 1});
  volume.GetComponent<BoxCollider>()->isTrigger = true;
  volume.GetComponent<BoxCollider>()->Refresh();

  struct Case {
    const char* what;
    glm::vec3 direction;
    float maxDistance;
    // Bit n admits layer n: ~(1u << 3) clears bit 3 alone, and 0 admits no layer, so that cast
    // must miss.
    std::uint32_t mask;
    engine::QueryTriggerInteraction triggers;
    const char* expected;  // null = miss
    // Distance to the face towards the origin, centre minus half the depth: 5 - 1 = 4, 20 - 1 =
    // 19, 2 - 0.5 = 1.5. It is in world units, so direction {0, 0, 7} still gives 4. Not read for
    // a miss.
    float distance;
  };
  const auto ignore = engine::QueryTriggerInteraction::Ignore;
  const Case cases[] = {
      {"closest solid", {0, 0, 1}, engine::kInfiniteDistance, engine::kAllLayers, ignore, "Near", 4},
      {"unnormalised direction", {0, 0, 7}, engine::kInfiniteDistance, engine::kAllLayers, ignore, "Near", 4},
      {"too short", {0, 0, 1}, 3.5f, engine::kAllLayers, ignore, nullptr, 0},
      {"mask skips layer 3", {0, 0, 1}, engine::kInfiniteDistance, ~(1u << 3), ignore, "Far", 19},
      {"empty mask", {0, 0, 1}, engine::kInfiniteDistance, 0u, ignore, nullptr, 0},
      {"triggers asked for",
       {0, 0, 1},
       engine::kInfiniteDistance,
       engine::kAllLayers,
       engine::QueryTriggerInteraction::Collide,
       "Volume",
       1.5f},
      {"nothing that way", {0, 1, 0}, engine::kInfiniteDistance, engine::kAllLayers, ignore, nullptr, 0},
      {"zero direction", {0, 0, 0}, engine::kInfiniteDistance, engine::kAllLayers, ignore, nullptr, 0},
  };
  for (const Case& c : cases) {
    engine::RaycastHit hit;
    const bool got =
        engine::Physics::Raycast({{0, 0, 0}, c.direction}, hit, c.maxDistance, c.mask, c.triggers);
    // A mismatch ends the test here, so past the next line there is a hit and a non-null expected
    // name to compare.
    ASSERT_EQ(got, c.expected != nullptr) << c.what;
    if (!got) continue;
    EXPECT_EQ(hit.collider->sceneObject().name(), c.expected) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
    // Every expected hit comes from a ray along +z meeting a front face, so the normal points back
    // along -z, and with the origin at 0 the point's z equals the distance.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << c.what;
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.what;
  }
}

TEST_F(PhysicsTest, RaycastOnOneCollider) {
  SceneObject& first = StaticBox("First", {0, 0, 5}, {2, 2, 2});
  SceneObject& second = StaticBox("Second", {0, 0, 10}, {2, 2, 2});
  SceneObject& ball = Ball("Ball", {0, 0, 15});
  ball.GetComponent<RigidBody>()->SetUseGravity(false);
  engine::RaycastHit hit;
  // The collider behind another one is still hit when asked for alone.
  ASSERT_TRUE(second.GetComponent<BoxCollider>()->Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 1000));
  EXPECT_NEAR(hit.distance, 9, 1e-3f);
  EXPECT_EQ(hit.collider, second.GetComponent<BoxCollider>());
  // Second's front face is at 9, beyond the limit of 8.
  EXPECT_FALSE(second.GetComponent<BoxCollider>()->Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 8));
  // At y = 5 the ray passes above First, whose top is at y = 1.
  EXPECT_FALSE(first.GetComponent<BoxCollider>()->Raycast({{0, 5, 0}, {0, 0, 1}}, hit, 1000));
  ASSERT_TRUE(ball.GetComponent<SphereCollider>()->Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 1000));
  // The ball's centre is at 15 and its radius 0.5, and neither box in front shortens the distance.
  EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
  EXPECT_EQ(hit.rigidBody(), ball.GetComponent<RigidBody>());
}

TEST_F(PhysicsTest, IgnoreRaycastLayerIsSkippedByDefault) {
  StaticBox("Hidden", {0, 0, 3}, {2, 2, 1}).SetLayer(engine::kIgnoreRaycastLayer);
  StaticBox("Seen", {0, 0, 8}, {2, 2, 1});
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->sceneObject().name(), "Seen");
  // Naming kAllLayers replaces the default mask and brings the ignored layer back, so the nearer
  // box is hit.
  ASSERT_TRUE(
      engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, engine::kInfiniteDistance, engine::kAllLayers));
  EXPECT_EQ(hit.collider->sceneObject().name(), "Hidden");
}

}  // namespace
