// Contacts and triggers: enter, stay and exit in order, what a collision says of the other side,
// child colliders, callbacks that destroy, and trigger volumes on bodies and statics.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/mesh_gen.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "support/contact_log.h"
#include "support/physics_world.h"

namespace {

using engine::BoxCollider;
using engine::RigidBody;
using engine::SceneObject;
using engine::SphereCollider;
using testing_support::ContactLog;
using testing_support::PhysicsTest;

// Destroys whatever it touches, at once.
class Destroyer : public engine::Behaviour {
 public:
  int hits = 0;
  void OnCollisionEnter(const engine::Collision& c) override {
    ++hits;
    engine::DestroyImmediate(c.sceneObject);
  }
};

TEST_F(PhysicsTest, EnterStayExitAndTriggerInOrder) {
  std::vector<std::string> log;
  SceneObject& floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  floor.AddComponent<ContactLog>().out = &log;
  SceneObject& gate = StaticBox("Gate", {0, 2, 0}, {2, 0.5f, 2});
  gate.GetComponent<BoxCollider>()->isTrigger = true;
  gate.GetComponent<BoxCollider>()->Refresh();
  gate.AddComponent<ContactLog>().out = &log;
  SceneObject& ball = Ball("Ball", {0, 4, 0});
  ball.AddComponent<ContactLog>().out = &log;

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
    const std::size_t before = log.size();
    engine().StepSeconds(0.02);
    for (std::size_t i = before; i < log.size(); ++i) {
      if (log[i] == "Ball enter:Floor") ++enters, touching = true;
      if (log[i] == "Ball exit:Floor") ++exits, touching = false;
    }
    // Well clear of the floor, the contact is gone.
    if (ball.transform().position().y > 0.8f) {
      ++airborneSteps;
      EXPECT_FALSE(touching) << "at step " << step << ", height " << ball.transform().position().y;
    }
  }
  EXPECT_GE(enters, 2);
  EXPECT_GE(exits, 2);
  EXPECT_GT(airborneSteps, 20);
}

TEST_F(PhysicsTest, CollisionDescribesTheOtherSide) {
  std::vector<std::string> log;
  StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject& ball = Ball("Ball", {0, 3, 0});
  auto& listener = ball.AddComponent<ContactLog>();
  listener.out = &log;
  StepSeconds(1.5);
  ASSERT_FALSE(log.empty());
  const engine::Collision& c = listener.last;
  EXPECT_EQ(c.sceneObject->name(), "Floor");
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
  EXPECT_EQ(wheel.GetComponent<SphereCollider>()->attachedRigidBody(), &body);
  EXPECT_NEAR(wheel.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(rider.transform().position().y, 1.5f, 0.05f);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "Wheel enter:Floor");
  EXPECT_EQ(log[1], "Rider enter:Floor");
}

TEST_F(PhysicsTest, DestroyingTheOtherSideInsideACallbackIsSafe) {
  // Everyone destroys what it touches, in the same step: whoever hears first wins, and nobody
  // hears from an object that is already gone.
  SceneObject& floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto& floorKiller = floor.AddComponent<Destroyer>();
  SceneObject& a = Ball("A", {-2, 0.49f, 0});
  SceneObject& b = Ball("B", {2, 0.49f, 0});
  auto& killerA = a.AddComponent<Destroyer>();
  auto& killerB = b.AddComponent<Destroyer>();
  engine::Ref<Destroyer> refs[] = {&floorKiller, &killerA, &killerB};
  engine::Ref<SceneObject> objects[] = {&floor, &a, &b};
  StepFrames(3);
  int hits = 0, gone = 0;
  for (auto& r : refs) hits += r ? r->hits : 0;
  for (auto& o : objects) gone += o ? 0 : 1;
  EXPECT_GE(gone, 1);
  EXPECT_GE(hits, 1);
  EXPECT_LE(hits, 2);
  StepSeconds(0.5);  // the world carries on without them
}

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
  EXPECT_TRUE(log.empty());
  rider.transform().SetPosition({0, 0, 5});
  StepFrames(3);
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
  StepSeconds(1.5);
  EXPECT_TRUE(log.empty()) << "the volume is still 0.5 short of the wall";
  StepSeconds(1);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "Wall trigger:Sensor");
  EXPECT_EQ(sensor.GetComponent<SphereCollider>()->attachedRigidBody(), body);
  for (const auto& line : riderLog) EXPECT_EQ(line.find("Aura"), std::string::npos) << line;
  EXPECT_NE(std::find(riderLog.begin(), riderLog.end(), "Rider trigger:Wall"), riderLog.end());
}

TEST_F(TriggerTest, StaticVolumesIgnoreStaticColliders) {
  std::vector<std::string> log;
  StaticBox("Road", {0, 0, 0}, {10, 1, 10});
  SceneObject& coin = StaticBox("Coin", {0, 0.5f, 0}, {1, 1, 1});
  coin.GetComponent<BoxCollider>()->isTrigger = true;
  coin.GetComponent<BoxCollider>()->Refresh();
  coin.AddComponent<ContactLog>().out = &log;
  StepSeconds(0.5);
  EXPECT_TRUE(log.empty());
}

TEST_F(TriggerTest, EachColliderOfABodyEntersOnItsOwn) {
  // The rider's wheel and seat both pass through a coin: one entry each, not one for the body.
  std::vector<std::string> log;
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
  StepSeconds(2);
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"Coin trigger:Seat", "Coin trigger:Wheel"}));
}

}  // namespace
