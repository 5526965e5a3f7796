// Rigid bodies, colliders, contacts and raycasts on a headless engine stepped at 60 frames/s
// (physics at its fixed 0.02 s).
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
#include "support/test_world.h"

namespace {

using engine::BoxCollider;
using engine::MeshCollider;
using engine::RigidBody;
using engine::SceneObject;
using engine::SphereCollider;

// Writes every contact callback it receives as "kind:other".
class ContactLog : public engine::Behaviour {
 public:
  // Not owned, and must be set before the first callback, as both writers use it without a check.
  // Several listeners may share one vector, which then shows the order of callbacks across
  // objects.
  std::vector<std::string>* out = nullptr;
  void OnCollisionEnter(const engine::Collision& c) override { Add("enter", c); }
  void OnCollisionStay(const engine::Collision& c) override { Add("stay", c); }
  void OnCollisionExit(const engine::Collision& c) override { Add("exit", c); }
  void OnTriggerEnter(engine::Collider& other) override {
    out->push_back(name() + " trigger:" + other.sceneObject().name());
  }
  // A copy of the latest collision, whether enter, stay or exit; trigger entries do not touch it.
  // It lets a test look at the details after stepping.
  engine::Collision last;

 private:
  void Add(const char* kind, const engine::Collision& c) {
    last = c;
    out->push_back(name() + " " + kind + ":" + c.sceneObject->name());
  }
};

// Destroys whatever it touches, at once.
class Destroyer : public engine::Behaviour {
 public:
  int hits = 0;
  // Removes the other object while contacts are still being handed out, the hard case for the code
  // that calls the listeners.
  void OnCollisionEnter(const engine::Collision& c) override {
    ++hits;
    engine::DestroyImmediate(c.sceneObject);
  }
};

class PhysicsTest : public testing_support::TestWorld {
 protected:
  // Has no RigidBody, which makes it static. size is the full extent: a floor of height 1 centred
  // at y = -0.5 has its top at 0.
  SceneObject& StaticBox(const std::string& name, glm::vec3 position, glm::vec3 size) {
    SceneObject& o = engine::CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<BoxCollider>().size = size;
    return o;
  }
  // position is the centre, so a ball resting on a floor at y = 0 ends with y equal to its radius.
  SceneObject& Ball(const std::string& name, glm::vec3 position, float radius = 0.5f) {
    SceneObject& o = engine::CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<SphereCollider>().radius = radius;
    o.AddComponent<RigidBody>();
    return o;
  }
  // Takes the mesh by value and moves it into shared ownership, so a test can later edit or
  // replace it through sharedMesh.
  SceneObject& MeshRoad(const std::string& name, engine::Mesh mesh, glm::vec3 position = {},
                        glm::vec3 euler = {}) {
    SceneObject& o = engine::CreateObject(name);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    o.SetTag("Road");
    auto& mc = o.AddComponent<MeshCollider>();
    mc.sharedMesh = std::make_shared<engine::Mesh>(std::move(mesh));
    return o;
  }
  // A straight road of `length` along +z, `width` wide and `thickness` thick, top at y = 0.
  static engine::Mesh Slab(float length, float width, float thickness) {
    std::vector<glm::vec3> path;
    // 101 points make 100 segments; a length of 420 gives one every 4.2 units.
    for (int i = 0; i <= 100; ++i) path.emplace_back(0.0f, 0.0f, length * static_cast<float>(i) / 100.0f);
    // The profile is laid out around x = 0, so the road reaches half the width to either side.
    const float w = width / 2;
    return engine::meshes::Sweep({{-w, -thickness}, {-w, 0}, {w, 0}, {w, -thickness}},
                                 engine::meshes::FramesAlong(path), true);
  }
};

TEST_F(PhysicsTest, BallFallsOntoABoxAndRestsThere) {
  StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject& ball = Ball("Ball", {0, 5, 0});
  // The drop of 4.5 units takes just under 1 s, which leaves about 2 s to settle.
  StepSeconds(3);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  EXPECT_LT(glm::length(ball.GetComponent<RigidBody>()->velocity()), 0.05f);
}

TEST_F(PhysicsTest, SphereRollsDownAMeshRampSmoothly) {
  // A 20-degree ramp of 800 triangles: the ball must roll, not bounce on the seams.
  const float slope = 20.0f;
  MeshRoad("Ramp", engine::meshes::Plane({10, 60}, 20), {0, 0, 0}, {slope, 0, 0});
  // A positive pitch lowers the +z end, so downhill has a negative y and a positive z. The normal
  // below is at right angles to it.
  const glm::vec3 down =
      glm::normalize(glm::vec3(0, -std::sin(glm::radians(slope)), std::cos(glm::radians(slope))));
  const glm::vec3 normal =
      glm::normalize(glm::vec3(0, std::cos(glm::radians(slope)), std::sin(glm::radians(slope))));
  // On the slope through the origin: half a unit out along the normal, which is the ball's radius,
  // and 20 units uphill.
  SceneObject& ball = Ball("Ball", normal * 0.5f - down * 20.0f);
  auto* body = ball.GetComponent<RigidBody>();
  // Lets the first contact settle before the gap is measured; it still counts towards the 1.2 s of
  // rolling used below.
  StepSeconds(0.2);
  float worstGap = 0;
  for (int i = 0; i < 60; ++i) {  // 1 s of rolling
    StepFrames(1);
    // The ramp passes through the origin, so the dot product with the normal is the height of the
    // centre above the surface. Less the radius, it is the gap when positive and the penetration
    // when negative.
    worstGap = std::max(worstGap, std::abs(glm::dot(ball.transform().position(), normal) - 0.5f));
  }
  EXPECT_LT(worstGap, 0.05f) << "the ball left the ramp surface";
  // A rolling solid ball accelerates at 5/7 g sin(slope): about 2.4 units/s after 1.2 s.
  const float speed = glm::dot(body->velocity(), down);
  // Works out as 5/7 * 9.81 * 0.342, about 2.4 units/s^2, times 1.2 s: about 2.9, with 0.5 allowed
  // either way.
  EXPECT_NEAR(speed, 5.0f / 7.0f * 9.81f * std::sin(glm::radians(slope)) * 1.2f, 0.5f);
  EXPECT_GT(glm::length(body->angularVelocity()), 1.0f) << "it should roll, not slide";
}

TEST_F(PhysicsTest, ReleasedWheelComesToRestOnAFlatRoad) {
  MeshRoad("Road", engine::meshes::Plane({40, 200}, 20));
  SceneObject& ball = Ball("Wheel", {0, 0.5f, -80});
  ball.GetComponent<RigidBody>()->SetVelocity({0, 0, 8});
  StepSeconds(0.5);
  // Guards against a ball that is stopped at once: 8 units/s would cover 4 units in 0.5 s, and at
  // least 2 are asked for.
  EXPECT_GT(ball.transform().position().z, -78.0f);
  StepSeconds(15);
  EXPECT_LT(glm::length(ball.GetComponent<RigidBody>()->velocity()), 0.05f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, FastWheelNeverFallsThroughAThinRoad) {
  // Moved back by 10, the road runs from z = -10 to 410. The wheel covers about 350 units in 10 s,
  // so it does not run off the end.
  MeshRoad("Road", Slab(420, 8, 0.2f), {0, 0, -10});
  SceneObject& wheel = Ball("Wheel", {0, 2, 0}, 0.4f);
  auto* body = wheel.GetComponent<RigidBody>();
  body->SetMaxAngularVelocity(30);
  float lowest = 10;
  for (int frame = 0; frame < 600; ++frame) {
    // Held at 35 units/s along the road and slammed down every second, harder than any landing:
    // 1.2 units per step, more than the wheel and the road together.
    const glm::vec3 v = body->velocity();
    // Outside the slam frames y is passed through, so gravity and the contact still decide the
    // height. x is set to 0 to hold the wheel on the middle of the road.
    body->SetVelocity({0, frame % 60 == 30 ? -60.0f : v.y, 35});
    StepFrames(1);
    lowest = std::min(lowest, wheel.transform().position().y);
  }
  EXPECT_GT(wheel.transform().position().z, 300.0f);
  // The wheel's centre rides at 0.4, its radius; below 0.2 it would have sunk in by more than half
  // of that.
  EXPECT_GT(lowest, 0.2f) << "the wheel went into or through the road";
}

TEST_F(PhysicsTest, FastBodyOfSeveralCollidersNeverFallsThroughAThinRoad) {
  // The rider pattern with a torso: the body on the root, a capsule and the wheel as children.
  MeshRoad("Road", Slab(420, 8, 0.2f), {0, 0, -10});
  SceneObject& rider = engine::CreateObject("Rider");
  rider.transform().SetPosition({0, 2.5f, 0});
  auto& body = rider.AddComponent<RigidBody>();
  // Without this the body could tip over and the wheel would no longer hang 1 unit below the root,
  // which the heights in this test count on.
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
    // True at frames 30, 90 and so on up to 570, ten times in 600 frames; the landings check below
    // confirms that the throw was really tried.
    if (frame % 60 == 30) {
      const glm::vec3 p = rider.transform().position();
      // Puts the wheel's centre at 3 and its underside at 2.6, so the body meets the road at full
      // speed and not from rest on it.
      rider.transform().SetPosition({p.x, 4.0f, p.z});
      body.SetVelocity({0, -60.0f, 30});
      ++landings;
    } else {
      body.SetVelocity({0, v.y, 30});
    }
    StepFrames(1);
    lowest = std::min(lowest, wheel.transform().position().y);
  }
  EXPECT_EQ(landings, 10);
  // 300 units unhindered; held back at the landings only (a few steps each), never while rolling.
  EXPECT_GT(rider.transform().position().z, 280.0f);
  EXPECT_GT(lowest, 0.2f) << "the wheel went into or through the road";
}

TEST_F(PhysicsTest, KinematicSwitchesKeepThePosition) {
  SceneObject& ball = Ball("Ball", {0, 10, 0});
  auto* body = ball.GetComponent<RigidBody>();
  StepSeconds(0.5);
  // Half a second of free fall is 0.5 * 9.81 * 0.25, about 1.2 units, so this is near 8.8.
  const float fallen = ball.transform().position().y;
  EXPECT_LT(fallen, 9.0f);

  body->SetKinematic(true);
  StepSeconds(1);
  EXPECT_FLOAT_EQ(ball.transform().position().y, fallen) << "a kinematic body does not fall";
  // Placed through the transform while kinematic. The later switch to dynamic must start from here
  // and not from a position the physics side kept from before.
  ball.transform().SetPosition({3, 20, 4});
  StepSeconds(0.1);
  EXPECT_EQ(ball.transform().position(), glm::vec3(3, 20, 4));

  body->SetKinematic(false);
  // Starts the fall from rest, so the drop expected below is 0.5 * 9.81 * 1^2 = 4.9 units.
  body->SetVelocity({0, 0, 0});
  StepFrames(1);
  const glm::vec3 p = ball.transform().position();
  EXPECT_NEAR(p.x, 3, 1e-3f);
  EXPECT_NEAR(p.z, 4, 1e-3f);
  EXPECT_NEAR(p.y, 20, 0.05f);
  StepSeconds(1);
  EXPECT_NEAR(ball.transform().position().y, 20 - 0.5f * 9.81f, 0.4f)
      << "gravity acts again after the switch";
}

TEST_F(PhysicsTest, KinematicBodyKeepsTheVelocityItWasGiven) {
  SceneObject& ball = Ball("Ball", {0, 10, 0});
  auto* body = ball.GetComponent<RigidBody>();
  body->SetUseGravity(false);
  body->SetVelocity({1, 0, 0});
  body->SetKinematic(true);
  // The stored velocity can be read back although a kinematic body is not moved by it.
  EXPECT_EQ(body->velocity(), glm::vec3(1, 0, 0));
  // Replaces the stored value while still kinematic. Had the old one survived the switch, the ball
  // would be near x = 1 after the second.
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
  // moves holds, for each axis, whether the ball is expected to leave its starting place.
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
    // Set before the constraints, so freezing an axis must also stop motion that is already there.
    // On a free y axis gravity wins over the upward 1: 0.5 - 1.2 is about -0.7, well past the
    // threshold.
    body->SetVelocity({2, 1, -3});
    body->SetConstraints(c.constraints);
    StepSeconds(0.5);
    const glm::vec3 moved = ball.transform().position() - glm::vec3(0, 10, 0);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(std::abs(moved[axis]) > 0.01f, c.moves[axis])
          << "constraints " << c.constraints << " axis " << axis;
    }
    // The next case puts its ball in the same place, where the two would collide.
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
    // For a solid ball of 1 kg and radius 0.5 the inertia is 0.4 * 0.25 = 0.1, so a single 0.02 s
    // step of this torque adds about 20 rad/s and the cap comes into play almost at once.
    body->AddTorque({0, 0, 100});
    StepFrames(1);
    EXPECT_LE(glm::length(body->angularVelocity()), 30.0f + 1e-3f);
  }
  // The cap must be reached as well as kept; a body that hardly turned would pass the check in the
  // loop.
  EXPECT_NEAR(glm::length(body->angularVelocity()), 30.0f, 1e-3f);
}

TEST_F(PhysicsTest, ContinuousForceActsAtTheNextStepOnly) {
  SceneObject& ball = Ball("Ball", {0, 10, 0});
  auto* body = ball.GetComponent<RigidBody>();
  body->SetUseGravity(false);
  body->AddForce({0, 0, 50});  // 1 kg: 50 units/s^2 for one 0.02 s step
  // The force is only stored by the call; the velocity changes when physics steps.
  EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
  StepSeconds(0.5);
  // 50 * 0.02 = 1. Had the force stayed on for the whole 0.5 s, the speed would be near 25.
  EXPECT_NEAR(body->velocity().z, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, SleepingBodyWakesWhenPushed) {
  StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject& ball = Ball("Ball", {0, 0.5f, 0});
  auto* body = ball.GetComponent<RigidBody>();
  // Lets the ball make contact with the floor before it is put to sleep, so a new contact does not
  // come in during the sleep check.
  StepFrames(2);
  body->Sleep();
  EXPECT_TRUE(body->IsSleeping());
  StepFrames(5);
  EXPECT_TRUE(body->IsSleeping());
  // One 0.02 s step of 300 on 1 kg gives about 6 units/s, far more than a trace of drift.
  body->AddForce({0, 0, 300});
  StepFrames(2);
  EXPECT_FALSE(body->IsSleeping());
  EXPECT_GT(ball.transform().position().z, 0.0f);
}

TEST_F(PhysicsTest, EnterStayExitAndTriggerInOrder) {
  std::vector<std::string> log;
  SceneObject& floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  // All three listeners write to the same log, which is what makes the order between the two sides
  // visible.
  floor.AddComponent<ContactLog>().out = &log;
  SceneObject& gate = StaticBox("Gate", {0, 2, 0}, {2, 0.5f, 2});
  gate.GetComponent<BoxCollider>()->isTrigger = true;
  gate.GetComponent<BoxCollider>()->Refresh();
  gate.AddComponent<ContactLog>().out = &log;
  SceneObject& ball = Ball("Ball", {0, 4, 0});
  ball.AddComponent<ContactLog>().out = &log;

  // Falling from 4, the ball crosses the gate, which spans 1.75 to 2.25, and reaches the floor
  // after about 0.85 s; the rest of the time yields stays.
  StepSeconds(2);
  ASSERT_GE(log.size(), 6u);
  // The gate first (once, the volume's side first), then the floor (older side first): enter
  // once, then stays.
  EXPECT_EQ(log[0], "Gate trigger:Ball");
  EXPECT_EQ(log[1], "Ball trigger:Gate");
  EXPECT_EQ(log[2], "Floor enter:Ball");
  EXPECT_EQ(log[3], "Ball enter:Floor");
  for (std::size_t i = 4; i < log.size(); ++i) EXPECT_NE(log[i].find(" stay:"), std::string::npos) << log[i];

  log.clear();
  // Well above the gate, and two frames are too short to fall back to it, so the exits from the
  // floor come first with no new trigger entry ahead of them.
  ball.transform().SetPosition({0, 6, 0});
  StepFrames(2);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "Floor exit:Ball");
  EXPECT_EQ(log[1], "Ball exit:Floor");
  for (std::size_t i = 2; i < log.size(); ++i) EXPECT_EQ(log[i].find("exit"), std::string::npos) << log[i];
}

// A contact that blinks out for one step while the two still touch is kept (a wheel on a road);
// a ball that really leaves the floor is let go at the next step at the latest.
TEST_F(PhysicsTest, BouncingBallExitsTheFloorOnEveryBounce) {
  std::vector<std::string> log;
  SceneObject& floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  floor.GetComponent<BoxCollider>()->bounciness = 1.0f;
  floor.GetComponent<BoxCollider>()->Refresh();
  SceneObject& ball = Ball("Ball", {0, 2, 0});
  ball.GetComponent<SphereCollider>()->bounciness = 0.9f;
  ball.GetComponent<SphereCollider>()->Refresh();
  ball.AddComponent<ContactLog>().out = &log;
  int enters = 0, exits = 0, airborneSteps = 0;
  bool touching = false;
  for (int step = 0; step < 100; ++step) {
    // Remembers where this step's lines begin, so each line is counted once.
    const std::size_t before = log.size();
    // One pass is as long as the fixed physics step, so contact state and height are compared step
    // by step.
    engine().StepSeconds(0.02);
    for (std::size_t i = before; i < log.size(); ++i) {
      if (log[i] == "Ball enter:Floor") ++enters, touching = true;
      if (log[i] == "Ball exit:Floor") ++exits, touching = false;
    }
    // Well clear of the floor, the contact is gone.
    if (ball.transform().position().y > 0.8f) {
      // With a radius of 0.5, a centre above 0.8 means more than 0.3 of clear air under the ball.
      ++airborneSteps;
      EXPECT_FALSE(touching) << "at step " << step << ", height " << ball.transform().position().y;
    }
  }
  EXPECT_GE(enters, 2);
  EXPECT_GE(exits, 2);
  // Makes sure the airborne check above ran often enough to mean something.
  EXPECT_GT(airborneSteps, 20);
}

TEST_F(PhysicsTest, CollisionDescribesTheOtherSide) {
  std::vector<std::string> log;
  StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject& ball = Ball("Ball", {0, 3, 0});
  auto& listener = ball.AddComponent<ContactLog>();
  listener.out = &log;
  // The drop of 2.5 units takes about 0.7 s, so the ball has landed and last holds a contact with
  // the floor.
  StepSeconds(1.5);
  ASSERT_FALSE(log.empty());
  const engine::Collision& c = listener.last;
  EXPECT_EQ(c.sceneObject->name(), "Floor");
  // The floor has a collider but no body, so this is null; callbacks must check it before use.
  EXPECT_EQ(c.rigidBody, nullptr);
  ASSERT_EQ(c.contactCount(), 1);
  EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f) << "normal points from the floor to the ball";
  EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.05f);
  EXPECT_EQ(c.GetContact(0).thisCollider, ball.GetComponent<SphereCollider>());
}

TEST_F(PhysicsTest, ChildColliderRidesOnItsParentsBody) {
  // The rider pattern: the body on the root, the wheel's collider (and its listener) on a child.
  std::vector<std::string> log;
  StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject& rider = engine::CreateObject("Rider");
  rider.transform().SetPosition({0, 3, 0});
  auto& body = rider.AddComponent<RigidBody>();
  SceneObject& wheel = rider.CreateChild("Wheel");
  wheel.transform().SetLocalPosition({0, -1, 0});
  wheel.AddComponent<SphereCollider>().radius = 0.5f;
  wheel.AddComponent<ContactLog>().out = &log;
  rider.AddComponent<ContactLog>().out = &log;
  StepSeconds(2);
  // The wheel has no body of its own; its collider finds the one on its parent.
  EXPECT_EQ(wheel.GetComponent<SphereCollider>()->attachedRigidBody(), &body);
  EXPECT_NEAR(wheel.transform().position().y, 0.5f, 0.05f);
  // The wheel rests at 0.5 and hangs 1 unit below the root, so the root stands at 1.5.
  EXPECT_NEAR(rider.transform().position().y, 1.5f, 0.05f);
  ASSERT_GE(log.size(), 2u);
  // One contact reaches both objects: the one that holds the collider first, then the one that
  // holds the body.
  EXPECT_EQ(log[0], "Wheel enter:Floor");
  EXPECT_EQ(log[1], "Rider enter:Floor");
}

TEST_F(PhysicsTest, DestroyingTheOtherSideInsideACallbackIsSafe) {
  // Everyone destroys what it touches, in the same step: whoever hears first wins, and nobody
  // hears from an object that is already gone.
  SceneObject& floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto& floorKiller = floor.AddComponent<Destroyer>();
  // At 0.49 with a radius of 0.5 both balls start 0.01 deep in the floor, so both contacts come up
  // together.
  SceneObject& a = Ball("A", {-2, 0.49f, 0});
  SceneObject& b = Ball("B", {2, 0.49f, 0});
  auto& killerA = a.AddComponent<Destroyer>();
  auto& killerB = b.AddComponent<Destroyer>();
  // Ref tests false once its target is destroyed, so the counting below skips dead objects. The
  // plain references above may dangle after the step.
  engine::Ref<Destroyer> refs[] = {&floorKiller, &killerA, &killerB};
  engine::Ref<SceneObject> objects[] = {&floor, &a, &b};
  StepFrames(3);
  int hits = 0, gone = 0;
  // Counts hits of the survivors only. If the floor hears first it may destroy both balls and hold
  // 2; if a ball removes the floor, that ball holds 1.
  for (auto& r : refs) hits += r ? r->hits : 0;
  for (auto& o : objects) gone += o ? 0 : 1;
  EXPECT_GE(gone, 1);
  EXPECT_GE(hits, 1);
  EXPECT_LE(hits, 2);
  StepSeconds(0.5);  // the world carries on without them
}

TEST_F(PhysicsTest, MovingAStaticColliderMovesItsShape) {
  SceneObject& box = StaticBox("Block", {0, 0, 10}, {2, 2, 2});
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The near face is at 10 - 1 = 9; after the move it is at 19.
  EXPECT_NEAR(hit.distance, 9, 1e-3f);
  box.transform().SetPosition({0, 0, 20});
  // No frame is stepped after the move, so the query itself must see the new placement.
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 19, 1e-3f);
}

TEST_F(PhysicsTest, RaycastHitsMissesLayersAndTriggers) {
  // Seen from the origin along +z, the near faces are at 1.5 (Volume), 4 (Near) and 19 (Far), the
  // distances used in the table.
  SceneObject& near = StaticBox("Near", {0, 0, 5}, {2, 2, 2});
  near.SetLayer(3);
  StaticBox("Far", {0, 0, 20}, {2, 2, 2});
  SceneObject& volume = StaticBox("Volume", {0, 0, 2}, {2, 2, 1});
  volume.GetComponent<BoxCollider>()->isTrigger = true;
  volume.GetComponent<BoxCollider>()->Refresh();

  // One query and its outcome; what labels the case in failure messages, and distance has no
  // meaning for a miss.
  struct Case {
    const char* what;
    glm::vec3 direction;
    float maxDistance;
    std::uint32_t mask;
    engine::QueryTriggerInteraction triggers;
    const char* expected;  // null = miss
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
    // Fatal on a mismatch, because the checks below follow hit.collider, which needs a real hit.
    ASSERT_EQ(got, c.expected != nullptr) << c.what;
    if (!got) continue;
    EXPECT_EQ(hit.collider->sceneObject().name(), c.expected) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << c.what;
    // The ray starts at the origin along +z, so the hit's z equals its distance. With direction
    // (0, 0, 7) this shows that distance is in world units and not in multiples of the direction.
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
  // The face is at 9, so a limit of 8 ends short of it.
  EXPECT_FALSE(second.GetComponent<BoxCollider>()->Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 8));
  // The ray runs at y = 5, above the box's top at 1.
  EXPECT_FALSE(first.GetComponent<BoxCollider>()->Raycast({{0, 5, 0}, {0, 0, 1}}, hit, 1000));
  ASSERT_TRUE(ball.GetComponent<SphereCollider>()->Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 1000));
  // The centre is at 15, less the radius of 0.5.
  EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
  EXPECT_EQ(hit.rigidBody(), ball.GetComponent<RigidBody>());
}

TEST_F(PhysicsTest, DisabledColliderLeavesTheWorld) {
  SceneObject& box = StaticBox("Block", {0, 0, 5}, {2, 2, 2});
  engine::RaycastHit hit;
  // No frame is stepped between these changes and the queries, so disabling, enabling and
  // destroying must each show in the very next raycast.
  box.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  box.GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  engine::DestroyImmediate(&box);
  EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

// The same helpers under a suite name of its own, so the trigger tests can be run by themselves.
class TriggerTest : public PhysicsTest {};

TEST_F(TriggerTest, KinematicBodyMovedIntoAStaticVolume) {
  // A knocked-back rider is kinematic and still takes coins.
  std::vector<std::string> log;
  SceneObject& coin = StaticBox("Coin", {0, 0, 5}, {1, 1, 1});
  coin.GetComponent<BoxCollider>()->isTrigger = true;
  coin.GetComponent<BoxCollider>()->Refresh();
  coin.AddComponent<ContactLog>().out = &log;
  SceneObject& rider = Ball("Rider", {0, 0, 0});
  rider.GetComponent<RigidBody>()->SetKinematic(true);
  StepFrames(3);
  // The ball reaches z = 0.5 and the coin starts at 4.5, so nothing may be reported yet.
  EXPECT_TRUE(log.empty());
  rider.transform().SetPosition({0, 0, 5});
  StepFrames(3);
  // Comparing the whole log also shows that staying inside for several frames gives no second
  // entry.
  EXPECT_EQ(log, (std::vector<std::string>{"Coin trigger:Rider"}));
}

TEST_F(TriggerTest, VolumeCarriedByABodyMeetsStaticColliders) {
  std::vector<std::string> log;
  StaticBox("Wall", {0, 0, 5}, {4, 4, 1}).AddComponent<ContactLog>().out = &log;
  SceneObject& rider = Ball("Rider", {0, 0, 0});
  auto* body = rider.GetComponent<RigidBody>();
  body->SetUseGravity(false);
  SceneObject& sensor = rider.CreateChild("Sensor");
  sensor.transform().SetLocalPosition({0, 0, 2});
  sensor.AddComponent<SphereCollider>().isTrigger = true;
  // A second volume around the rider's own ball must not report the rider.
  rider.CreateChild("Aura").AddComponent<SphereCollider>().isTrigger = true;
  std::vector<std::string> riderLog;
  rider.AddComponent<ContactLog>().out = &riderLog;
  body->SetVelocity({0, 0, 1});
  // The sensor's front starts at 2.5 and the wall's face is at 4.5. At 1 unit/s it has 0.5 to go
  // after 1.5 s and is inside the wall after 2.5 s.
  StepSeconds(1.5);
  EXPECT_TRUE(log.empty()) << "the volume is still 0.5 short of the wall";
  StepSeconds(1);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "Wall trigger:Sensor");
  // The sensor is a child without a body and is carried by the rider's.
  EXPECT_EQ(sensor.GetComponent<SphereCollider>()->attachedRigidBody(), body);
  for (const auto& line : riderLog) EXPECT_EQ(line.find("Aura"), std::string::npos) << line;
  // The rider's own ball has only reached z = 3 by now, so this entry comes from the sensor,
  // passed on to the object that holds the body.
  EXPECT_NE(std::find(riderLog.begin(), riderLog.end(), "Rider trigger:Wall"), riderLog.end());
}

TEST_F(TriggerTest, StaticVolumesIgnoreStaticColliders) {
  std::vector<std::string> log;
  StaticBox("Road", {0, 0, 0}, {10, 1, 10});
  // The coin spans y from 0 to 1 and the road's top is at 0.5, so they do overlap; with no body on
  // either side this is not reported.
  SceneObject& coin = StaticBox("Coin", {0, 0.5f, 0}, {1, 1, 1});
  coin.GetComponent<BoxCollider>()->isTrigger = true;
  coin.GetComponent<BoxCollider>()->Refresh();
  coin.AddComponent<ContactLog>().out = &log;
  StepSeconds(0.5);
  EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, MovingStaticShapeWakesAndPushesARestingBody) {
  // A sliding block on the road shoves a wheel that fell asleep there.
  StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40});
  SceneObject& block = StaticBox("Block", {-3, 1, 0}, {1, 2, 2});
  SceneObject& ball = Ball("Ball", {0, 0.5f, 0});
  auto* body = ball.GetComponent<RigidBody>();
  StepFrames(2);
  body->Sleep();
  ASSERT_TRUE(body->IsSleeping());
  for (int i = 0; i < 60; ++i) {
    // 0.1 a frame is 6 units/s. The block's front face starts at -2.5 and ends at 3.4, past the
    // ball's starting place, so the ball must be pushed along.
    block.transform().SetPosition({-3 + 0.1f * static_cast<float>(i), 1, 0});
    StepFrames(1);
  }
  EXPECT_FALSE(body->IsSleeping());
  EXPECT_GT(ball.transform().position().x, 2.0f);
}

TEST_F(PhysicsTest, IgnoreRaycastLayerIsSkippedByDefault) {
  StaticBox("Hidden", {0, 0, 3}, {2, 2, 1}).SetLayer(engine::kIgnoreRaycastLayer);
  StaticBox("Seen", {0, 0, 8}, {2, 2, 1});
  engine::RaycastHit hit;
  // Called without a mask, so the default one applies: it passes Hidden, whose face at 2.5 is
  // nearer than Seen's at 7.5. Asking for all layers below brings Hidden back.
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->sceneObject().name(), "Seen");
  ASSERT_TRUE(
      engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, engine::kInfiniteDistance, engine::kAllLayers));
  EXPECT_EQ(hit.collider->sceneObject().name(), "Hidden");
}

TEST_F(PhysicsTest, SameSceneSameRun) {
  // Replays and the bot rely on it: a scene built the same way moves the same way, bit for bit.
  auto run = [this] {
    StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    std::vector<SceneObject*> balls;
    // The small offsets in x and z keep the stack from standing straight, so the balls knock
    // against each other and the result depends on the order in which contacts are handled.
    for (int i = 0; i < 8; ++i) {
      balls.push_back(&Ball("Ball", {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i),
                                     0.2f * static_cast<float>(i % 2)}));
    }
    StepSeconds(2);
    std::vector<glm::vec3> out;
    // Positions are copied out, because the objects do not outlive the Restart that follows the
    // first run.
    for (auto* b : balls) out.push_back(b->transform().position());
    return out;
  };
  const auto first = run();
  Restart();
  // Some garbage first, so the new objects land at other addresses.
  std::vector<std::unique_ptr<int>> noise;
  // noise is held until the test ends, so these blocks stay taken during the second run.
  for (int i = 0; i < 100; ++i) noise.push_back(std::make_unique<int>(i));
  const auto second = run();
  // Exact on purpose: a tolerance would hide small differences that grow over a longer run.
  EXPECT_EQ(first, second);
}

TEST_F(PhysicsTest, EditedRoadMeshIsPickedUp) {
  SceneObject& road = MeshRoad("Road", engine::meshes::Plane({10, 10}, 2));
  auto* mc = road.GetComponent<MeshCollider>();
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 0, 1e-4f);
  // Raised in place, as a rebuilt road segment would be.
  for (auto& p : mc->sharedMesh->positions) p.y += 2;
  // positions is a plain container, and writing to it tells nobody. Touch marks the mesh as
  // changed and so has to come after the edit.
  mc->sharedMesh->Touch();
  ASSERT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 2, 1e-4f);
  // A different mesh altogether.
  mc->sharedMesh = std::make_shared<engine::Mesh>(engine::meshes::Plane({2, 2}, 1));
  // The new plane reaches only 1 unit from its centre, so a hit at (4, 4) would mean that the old
  // 10 x 10 shape is still in the world.
  EXPECT_FALSE(engine::Physics::Raycast({4, 10, 4}, {0, -1, 0}, hit));
  EXPECT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
}

TEST_F(PhysicsTest, MeshWithAJoinDelayJoinsAfterItsStepsAndOnlyOnce) {
  // Large enough (800 triangles) to be built on a worker; physics steps at 0.02 s.
  SceneObject& road = MeshRoad("Road", Slab(40, 4, 0.5f));
  auto* mc = road.GetComponent<MeshCollider>();
  // Ten steps of 0.02 s are 0.2 s. Set before the first query or step, so the mesh has had no
  // chance to join without it.
  mc->joinDelaySteps = 10;
  SceneObject& ball = Ball("Ball", {0, 0.5f, 20});
  // Keeps the ball hanging at rest height while there is no road under it yet.
  ball.GetComponent<RigidBody>()->SetUseGravity(false);
  engine::RaycastHit hit;
  const glm::vec3 above{0, 5, 10}, down{0, -1, 0};
  EXPECT_FALSE(engine::Physics::Raycast(above, down, hit)) << "joined before its first step";
  StepSeconds(0.15);  // seven or eight steps
  EXPECT_FALSE(engine::Physics::Raycast(above, down, hit)) << "joined before its tenth step";
  // 0.25 s in total, about twelve steps, so the tenth has passed.
  StepSeconds(0.1);
  ASSERT_TRUE(engine::Physics::Raycast(above, down, hit));
  EXPECT_NEAR(hit.point.y, 0, 1e-4f);
  // Rebuilt in place later on, it stays in the world: the delay was for joining.
  mc->Refresh();
  EXPECT_TRUE(engine::Physics::Raycast(above, down, hit));
  // And a ball set down on it rests there.
  ball.GetComponent<RigidBody>()->SetUseGravity(true);
  StepSeconds(1);
  // Being found by a ray is not enough; the mesh must also carry a body.
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, MeshColliderWithoutTrianglesWarns) {
  SceneObject& road = engine::CreateObject("Broken");
  // sharedMesh is left unset, so there is nothing to build a shape from.
  road.AddComponent<MeshCollider>();
  engine::RaycastHit hit;
  EXPECT_FALSE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  // The message must hold the object's name, so that the faulty object can be found in a scene.
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Broken"));
  // Stepping with the shapeless collider in the scene must work too.
  StepFrames(2);
}

TEST_F(TriggerTest, EachColliderOfABodyEntersOnItsOwn) {
  // The rider's wheel and seat both pass through a coin: one entry each, not one for the body.
  std::vector<std::string> log;
  // Reaches 3 units up and down, so the wheel at y = -1 and the seat at y = 1 both go through it.
  SceneObject& coin = StaticBox("Coin", {0, 0, 0}, {6, 6, 1});
  coin.GetComponent<BoxCollider>()->isTrigger = true;
  coin.GetComponent<BoxCollider>()->Refresh();
  coin.AddComponent<ContactLog>().out = &log;
  SceneObject& rider = engine::CreateObject("Rider");
  rider.transform().SetPosition({0, 0, -3});
  auto& body = rider.AddComponent<RigidBody>();
  body.SetUseGravity(false);
  SceneObject& wheel = rider.CreateChild("Wheel");
  wheel.transform().SetLocalPosition({0, -1, 0});
  wheel.AddComponent<SphereCollider>().radius = 0.5f;
  SceneObject& seat = rider.CreateChild("Seat");
  seat.transform().SetLocalPosition({0, 1, 0});
  seat.AddComponent<SphereCollider>().radius = 0.5f;
  body.SetVelocity({0, 0, 3});
  // From z = -3 to 3 at 3 units/s, right through the coin, which spans -0.5 to 0.5.
  StepSeconds(2);
  // The two enter side by side, and the test makes no claim about which is reported first.
  // Comparing the full list still rules out repeats and an entry for "Rider".
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"Coin trigger:Seat", "Coin trigger:Wheel"}));
}

TEST_F(PhysicsTest, GravityStaysOffAcrossAKinematicHold) {
  // A knock-back during a revive hold: kinematic and weightless, then dynamic again while the
  // hold still keeps gravity off, then gravity back on.
  SceneObject& ball = Ball("Rider", {0, 10, 0});
  auto* body = ball.GetComponent<RigidBody>();
  body->SetKinematic(true);
  // Switched off while already kinematic, so the setting has to be remembered until the body is
  // dynamic again.
  body->SetUseGravity(false);
  body->SetVelocity({0, 0, 0});
  body->SetAngularVelocity({0, 0, 0});
  StepSeconds(0.3);
  body->SetKinematic(false);
  StepSeconds(0.5);
  // Dynamic for 0.5 s and still in place: had the switch turned gravity back on, the ball would be
  // about 1.2 units lower.
  EXPECT_FLOAT_EQ(ball.transform().position().y, 10);
  body->SetUseGravity(true);
  StepSeconds(0.5);
  EXPECT_LT(ball.transform().position().y, 9.0f);
}

}  // namespace
