// Rigid bodies: falling, resting, fast bodies on thin roads, kinematic switches, gravity, frozen
// axes, forces, sleep, moved statics and the same run twice.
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

using engine::BoxCollider;
using engine::RigidBody;
using engine::SceneObject;
using engine::SphereCollider;
using testing_support::PhysicsTest;

// The floor is 1 high and centred at -0.5, so its top is at 0 and a ball of radius 0.5 rests with
// its centre at 0.5. The 4.5 unit fall takes about one second, which leaves two for bounces to die
// out.
TEST_F(PhysicsTest, BallFallsOntoABoxAndRestsThere) {
  StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject& ball = Ball("Ball", {0, 5, 0});
  StepSeconds(3);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  EXPECT_LT(glm::length(ball.GetComponent<RigidBody>()->velocity()), 0.05f);
}

TEST_F(PhysicsTest, ReleasedWheelComesToRestOnAFlatRoad) {
  MeshRoad("Road", engine::meshes::Plane({40, 200}, 20));
  SceneObject& ball = Ball("Wheel", {0, 0.5f, -80});
  ball.GetComponent<RigidBody>()->SetVelocity({0, 0, 8});
  // An early check that the wheel really rolls: unhindered it would cover 4 units in this time,
  // and it must cover more than 2. Otherwise a wheel stuck at the start would pass the rest check.
  StepSeconds(0.5);
  EXPECT_GT(ball.transform().position().z, -78.0f);
  StepSeconds(15);
  EXPECT_LT(glm::length(ball.GetComponent<RigidBody>()->velocity()), 0.05f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, FastWheelNeverFallsThroughAThinRoad) {
  MeshRoad("Road", Slab(420, 8, 0.2f), {0, 0, -10});
  SceneObject& wheel = Ball("Wheel", {0, 2, 0}, 0.4f);
  auto* body = wheel.GetComponent<RigidBody>();
  body->SetMaxAngularVelocity(30);
  // Starts above any height the wheel should reach, so the first frame replaces it.
  float lowest = 10;
  for (int frame = 0; frame < 600; ++frame) {
    // Held at 35 units/s along the road and slammed down every second, harder than any landing:
    // 1.2 units per step, more than the wheel and the road together.
    const glm::vec3 v = body->velocity();
    // The slam falls on frames 30, 90 and so on up to 570, ten in all. On the other frames the
    // vertical speed is passed through, so gravity and contacts keep acting while the forward
    // speed is renewed.
    body->SetVelocity({0, frame % 60 == 30 ? -60.0f : v.y, 35});
    StepFrames(1);
    lowest = std::min(lowest, wheel.transform().position().y);
  }
  // 600 frames are ten seconds, or 350 units at full speed; the limit leaves room for the landings
  // but fails if the wheel snags on the road.
  EXPECT_GT(wheel.transform().position().z, 300.0f);
  EXPECT_GT(lowest, 0.2f) << "the wheel went into or through the road";
}

TEST_F(PhysicsTest, FastBodyOfSeveralCollidersNeverFallsThroughAThinRoad) {
  // The rider pattern with a torso: the body on the root, a capsule and the wheel as children.
  MeshRoad("Road", Slab(420, 8, 0.2f), {0, 0, -10});
  SceneObject& rider = engine::CreateObject("Rider");
  rider.transform().SetPosition({0, 2.5f, 0});
  auto& body = rider.AddComponent<RigidBody>();
  // Keeps the rider upright, so the wheel stays one unit straight below the root and its height
  // tells whether it went into the road.
  body.SetConstraints(engine::kFreezeRotation);
  SceneObject& torso = rider.CreateChild("Torso");
  torso.transform().SetLocalPosition({0, 0.6f, 0});
  torso.AddComponent<engine::CapsuleCollider>().radius = 0.3f;
  SceneObject& wheel = rider.CreateChild("Wheel");
  wheel.transform().SetLocalPosition({0, -1, 0});
  wheel.AddComponent<SphereCollider>().radius = 0.4f;
  float lowest = 10;
  int landings = 0;
  for (int frame = 0; frame < 600; ++frame) {
    // 30 units/s along the road; every second lifted and thrown down from the air at 60 units/s
    // (1.2 units per step, three times the wheel and the road together).
    const glm::vec3 v = body.velocity();
    if (frame % 60 == 30) {
      const glm::vec3 p = rider.transform().position();
      // Lifting the root to 4 puts the wheel's centre at 3, so each throw starts clear of the road
      // and hits it at speed.
      rider.transform().SetPosition({p.x, 4.0f, p.z});
      body.SetVelocity({0, -60.0f, 30});
      ++landings;
    } else {
      body.SetVelocity({0, v.y, 30});
    }
    StepFrames(1);
    lowest = std::min(lowest, wheel.transform().position().y);
  }
  // Proves that the throwing branch ran, on frames 30 to 570; without throws the height check
  // would mean little.
  EXPECT_EQ(landings, 10);
  // 300 units unhindered; held back at the landings only (a few steps each), never while rolling.
  EXPECT_GT(rider.transform().position().z, 280.0f);
  EXPECT_GT(lowest, 0.2f) << "the wheel went into or through the road";
}

TEST_F(PhysicsTest, KinematicSwitchesKeepThePosition) {
  SceneObject& ball = Ball("Ball", {0, 10, 0});
  auto* body = ball.GetComponent<RigidBody>();
  StepSeconds(0.5);
  // Half a second of free fall is about 1.2 units, so the ball should be near 8.8. This height is
  // what the kinematic hold must keep.
  const float fallen = ball.transform().position().y;
  EXPECT_LT(fallen, 9.0f);

  body->SetKinematic(true);
  StepSeconds(1);
  EXPECT_FLOAT_EQ(ball.transform().position().y, fallen) << "a kinematic body does not fall";
  // Moving the transform is how a kinematic body is placed; the new position must survive both the
  // following steps and the switch back to dynamic.
  ball.transform().SetPosition({3, 20, 4});
  StepSeconds(0.1);
  EXPECT_EQ(ball.transform().position(), glm::vec3(3, 20, 4));

  body->SetKinematic(false);
  // Clears any speed left from the earlier fall, so the drop measured below starts from rest.
  body->SetVelocity({0, 0, 0});
  StepFrames(1);
  const glm::vec3 p = ball.transform().position();
  EXPECT_NEAR(p.x, 3, 1e-3f);
  EXPECT_NEAR(p.z, 4, 1e-3f);
  EXPECT_NEAR(p.y, 20, 0.05f);
  StepSeconds(1);
  // One second from rest is about 4.9 units. The tolerance covers the stepwise integration and the
  // one extra frame already run.
  EXPECT_NEAR(ball.transform().position().y, 20 - 0.5f * 9.81f, 0.4f)
      << "gravity acts again after the switch";
}

TEST_F(PhysicsTest, KinematicBodyKeepsTheVelocityItWasGiven) {
  SceneObject& ball = Ball("Ball", {0, 10, 0});
  auto* body = ball.GetComponent<RigidBody>();
  body->SetUseGravity(false);
  body->SetVelocity({1, 0, 0});
  body->SetKinematic(true);
  EXPECT_EQ(body->velocity(), glm::vec3(1, 0, 0));
  // The velocity set during the hold is the one that counts on release. If the earlier 1 unit/s
  // came back, the ball would end near x = 1 instead of 0.
  body->SetVelocity({0, 0, 0});
  body->SetKinematic(false);
  StepSeconds(1);
  EXPECT_NEAR(ball.transform().position().x, 0, 1e-4f);
}

TEST_F(PhysicsTest, GravityFlagOff) {
  SceneObject& ball = Ball("Ball", {0, 10, 0});
  ball.GetComponent<RigidBody>()->SetUseGravity(false);
  StepSeconds(1);
  EXPECT_FLOAT_EQ(ball.transform().position().y, 10);
}

TEST_F(PhysicsTest, FrozenAxesDoNotMove) {
  struct Case {
    std::uint32_t constraints;
    glm::bvec3 moves;
  };
  const Case cases[] = {
      {engine::kFreezeNone, {true, true, true}},
      {engine::kFreezePositionX | engine::kFreezePositionZ, {false, true, false}},
      {engine::kFreezePositionY, {true, false, true}},
      {engine::kFreezePosition, {false, false, false}},
  };
  for (const Case& c : cases) {
    SceneObject& ball = Ball("Ball", {0, 10, 0});
    auto* body = ball.GetComponent<RigidBody>();
    // All three axes get a speed before the constraints are set, so a freeze has to stop motion
    // already under way. On the free vertical axis gravity outweighs the upward 1: 0.5 - 1.2
    // leaves about -0.7, well past the 0.01 threshold.
    body->SetVelocity({2, 1, -3});
    body->SetConstraints(c.constraints);
    StepSeconds(0.5);
    const glm::vec3 moved = ball.transform().position() - glm::vec3(0, 10, 0);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(std::abs(moved[axis]) > 0.01f, c.moves[axis])
          << "constraints " << c.constraints << " axis " << axis;
    }
    // Each case drops its ball at the same spot, so the previous one must be gone at once or the
    // two would collide.
    engine::DestroyImmediate(&ball);
  }
}

TEST_F(PhysicsTest, FrozenRotationIgnoresTorque) {
  SceneObject& ball = Ball("Ball", {0, 10, 0});
  auto* body = ball.GetComponent<RigidBody>();
  body->SetUseGravity(false);
  body->SetConstraints(engine::kFreezeRotation);
  body->AddTorque({5, 5, 5});
  StepSeconds(0.5);
  EXPECT_LT(glm::length(body->angularVelocity()), 1e-4f);
}

TEST_F(PhysicsTest, AngularVelocityIsCappedAfterEachStep) {
  SceneObject& ball = Ball("Ball", {0, 10, 0});
  auto* body = ball.GetComponent<RigidBody>();
  body->SetUseGravity(false);
  body->SetMaxAngularVelocity(30);
  for (int i = 0; i < 30; ++i) {
    // Torque is added again on each frame so that the spin keeps pressing against the limit.
    body->AddTorque({0, 0, 100});
    StepFrames(1);
    EXPECT_LE(glm::length(body->angularVelocity()), 30.0f + 1e-3f);
  }
  // The loop alone would also pass for a ball that never turned; this requires that the cap was
  // reached.
  EXPECT_NEAR(glm::length(body->angularVelocity()), 30.0f, 1e-3f);
}

TEST_F(PhysicsTest, ContinuousForceActsAtTheNextStepOnly) {
  SceneObject& ball = Ball("Ball", {0, 10, 0});
  auto* body = ball.GetComponent<RigidBody>();
  body->SetUseGravity(false);
  body->AddForce({0, 0, 50});  // 1 kg: 50 units/s^2 for one 0.02 s step
  // The force is only stored by the call; the velocity changes when the next step runs.
  EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
  StepSeconds(0.5);
  // 50 x 0.02 gives 1 unit/s. A force that stayed on for the whole half second would give about
  // 25.
  EXPECT_NEAR(body->velocity().z, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, SleepingBodyWakesWhenPushed) {
  StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject& ball = Ball("Ball", {0, 0.5f, 0});
  auto* body = ball.GetComponent<RigidBody>();
  StepFrames(2);
  // Sleep is forced rather than waited for. The five frames after it show that resting contact and
  // gravity do not wake the ball by themselves.
  body->Sleep();
  EXPECT_TRUE(body->IsSleeping());
  StepFrames(5);
  EXPECT_TRUE(body->IsSleeping());
  body->AddForce({0, 0, 300});
  StepFrames(2);
  EXPECT_FALSE(body->IsSleeping());
  EXPECT_GT(ball.transform().position().z, 0.0f);
}

TEST_F(PhysicsTest, MovingAStaticColliderMovesItsShape) {
  SceneObject& box = StaticBox("Block", {0, 0, 10}, {2, 2, 2});
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 9, 1e-3f);
  // No frame is stepped before the second ray, so a query must see the moved shape straight away.
  // The near face lies 1 unit before the centre: 9 at first, then 19.
  box.transform().SetPosition({0, 0, 20});
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 19, 1e-3f);
}

TEST_F(PhysicsTest, DisabledColliderLeavesTheWorld) {
  SceneObject& box = StaticBox("Block", {0, 0, 5}, {2, 2, 2});
  engine::RaycastHit hit;
  // Disabling, enabling and destroying are each followed by a ray with no step between, so each
  // must take effect on queries at once.
  box.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  box.GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  engine::DestroyImmediate(&box);
  EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsTest, MovingStaticShapeWakesAndPushesARestingBody) {
  // A sliding block on the road shoves a wheel that fell asleep there.
  StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40});
  SceneObject& block = StaticBox("Block", {-3, 1, 0}, {1, 2, 2});
  SceneObject& ball = Ball("Ball", {0, 0.5f, 0});
  auto* body = ball.GetComponent<RigidBody>();
  StepFrames(2);
  body->Sleep();
  // An assertion, because a ball that was already awake would make the later wake check prove
  // nothing.
  ASSERT_TRUE(body->IsSleeping());
  for (int i = 0; i < 60; ++i) {
    // The block's centre goes from -3 to 2.9 in steps of 0.1. Its right face is 0.5 ahead and
    // reaches the ball's edge at -0.5 when i is 20; the remaining frames push the ball along.
    block.transform().SetPosition({-3 + 0.1f * static_cast<float>(i), 1, 0});
    StepFrames(1);
  }
  EXPECT_FALSE(body->IsSleeping());
  EXPECT_GT(ball.transform().position().x, 2.0f);
}

TEST_F(PhysicsTest, SameSceneSameRun) {
  // Replays and the bot rely on it: a scene built the same way moves the same way, bit for bit.
  auto run = [this] {
    StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 8; ++i) {
      // A spacing of 1.1 keeps balls of diameter 1 apart at the start, while the small sideways
      // offsets make them strike off centre. The run therefore has many contacts whose order could
      // change the result.
      balls.push_back(&Ball("Ball", {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i),
                                     0.2f * static_cast<float>(i % 2)}));
    }
    StepSeconds(2);
    std::vector<glm::vec3> out;
    for (auto* b : balls) out.push_back(b->transform().position());
    return out;
  };
  const auto first = run();
  // The second run needs a fresh world; otherwise its balls would meet those of the first.
  Restart();
  // Some garbage first, so the new objects land at other addresses.
  std::vector<std::unique_ptr<int>> noise;
  for (int i = 0; i < 100; ++i) noise.push_back(std::make_unique<int>(i));
  const auto second = run();
  // Compared exactly, with no tolerance, since small differences grow from contact to contact.
  EXPECT_EQ(first, second);
}

TEST_F(PhysicsTest, GravityStaysOffAcrossAKinematicHold) {
  // A knock-back during a revive hold: kinematic and weightless, then dynamic again while the
  // hold still keeps gravity off, then gravity back on.
  SceneObject& ball = Ball("Rider", {0, 10, 0});
  auto* body = ball.GetComponent<RigidBody>();
  body->SetKinematic(true);
  body->SetUseGravity(false);
  body->SetVelocity({0, 0, 0});
  body->SetAngularVelocity({0, 0, 0});
  StepSeconds(0.3);
  body->SetKinematic(false);
  StepSeconds(0.5);
  // The ball is dynamic again here, so only the gravity flag set during the hold keeps it at 10.
  EXPECT_FLOAT_EQ(ball.transform().position().y, 10);
  body->SetUseGravity(true);
  StepSeconds(0.5);
  // About 1.2 units of fall shows that the flag works again after the switch.
  EXPECT_LT(ball.transform().position().y, 9.0f);
}

}  // namespace
