// Mesh colliders: a ball rolling down a mesh ramp, an edited mesh picked up, a join delay, and a
// mesh without triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/mesh_gen.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "support/physics_world.h"

namespace {

using engine::MeshCollider;
using engine::RigidBody;
using engine::SceneObject;
using testing_support::PhysicsTest;

TEST_F(PhysicsTest, SphereRollsDownAMeshRampSmoothly) {
  // A 20-degree ramp of 800 triangles: the ball must roll, not bounce on the seams.
  const float slope = 20.0f;
  MeshRoad("Ramp", engine::meshes::Plane({10, 60}, 20), {0, 0, 0}, {slope, 0, 0});
  const glm::vec3 down =
      glm::normalize(glm::vec3(0, -std::sin(glm::radians(slope)), std::cos(glm::radians(slope))));
  const glm::vec3 normal =
      glm::normalize(glm::vec3(0, std::cos(glm::radians(slope)), std::sin(glm::radians(slope))));
  SceneObject& ball = Ball("Ball", normal * 0.5f - down * 20.0f);
  auto* body = ball.GetComponent<RigidBody>();
  StepSeconds(0.2);
  float worstGap = 0;
  for (int i = 0; i < 60; ++i) {  // 1 s of rolling
    StepFrames(1);
    worstGap = std::max(worstGap, std::abs(glm::dot(ball.transform().position(), normal) - 0.5f));
  }
  EXPECT_LT(worstGap, 0.05f) << "the ball left the ramp surface";
  // A rolling solid ball accelerates at 5/7 g sin(slope): about 2.4 units/s after 1.2 s.
  const float speed = glm::dot(body->velocity(), down);
  EXPECT_NEAR(speed, 5.0f / 7.0f * 9.81f * std::sin(glm::radians(slope)) * 1.2f, 0.5f);
  EXPECT_GT(glm::length(body->angularVelocity()), 1.0f) << "it should roll, not slide";
}

TEST_F(PhysicsTest, EditedRoadMeshIsPickedUp) {
  SceneObject& road = MeshRoad("Road", engine::meshes::Plane({10, 10}, 2));
  auto* mc = road.GetComponent<MeshCollider>();
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 0, 1e-4f);
  // Raised in place, as a rebuilt road segment would be.
  for (auto& p : mc->sharedMesh->positions) p.y += 2;
  mc->sharedMesh->Touch();
  ASSERT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 2, 1e-4f);
  // A different mesh altogether.
  mc->sharedMesh = std::make_shared<engine::Mesh>(engine::meshes::Plane({2, 2}, 1));
  EXPECT_FALSE(engine::Physics::Raycast({4, 10, 4}, {0, -1, 0}, hit));
  EXPECT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
}

TEST_F(PhysicsTest, MeshWithAJoinDelayJoinsAfterItsStepsAndOnlyOnce) {
  // Large enough (800 triangles) to be built on a worker; physics steps at 0.02 s.
  SceneObject& road = MeshRoad("Road", Slab(40, 4, 0.5f));
  auto* mc = road.GetComponent<MeshCollider>();
  mc->joinDelaySteps = 10;
  SceneObject& ball = Ball("Ball", {0, 0.5f, 20});
  ball.GetComponent<RigidBody>()->SetUseGravity(false);
  engine::RaycastHit hit;
  const glm::vec3 above{0, 5, 10}, down{0, -1, 0};
  EXPECT_FALSE(engine::Physics::Raycast(above, down, hit)) << "joined before its first step";
  StepSeconds(0.15);  // seven or eight steps
  EXPECT_FALSE(engine::Physics::Raycast(above, down, hit)) << "joined before its tenth step";
  StepSeconds(0.1);
  ASSERT_TRUE(engine::Physics::Raycast(above, down, hit));
  EXPECT_NEAR(hit.point.y, 0, 1e-4f);
  // Rebuilt in place later on, it stays in the world: the delay was for joining.
  mc->Refresh();
  EXPECT_TRUE(engine::Physics::Raycast(above, down, hit));
  // And a ball set down on it rests there.
  ball.GetComponent<RigidBody>()->SetUseGravity(true);
  StepSeconds(1);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, MeshColliderWithoutTrianglesWarns) {
  SceneObject& road = engine::CreateObject("Broken");
  road.AddComponent<MeshCollider>();
  engine::RaycastHit hit;
  EXPECT_FALSE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Broken"));
  StepFrames(2);
}

}  // namespace
