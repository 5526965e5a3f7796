// Shifting the world mid-ride: the wheel rolls on as if nothing happened. Bodies, the contacts
// they are in, kinematic bodies and trigger volumes all move with the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/mesh_gen.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "support/test_world.h"

namespace {

using engine::SceneObject;

// What a body does each physics step, relative to the road's root.
struct BodyState {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  glm::vec3 spin{0.0f};
};

struct Journal {
  std::vector<BodyState> wheel, crate;
  std::vector<std::string> events;  // "step kind: what", every contact callback but stays
  int step = 0;
};

// Pushes the wheel along +z every step and writes down what the bodies do.
class Rider : public engine::Behaviour {
 public:
  Journal* journal = nullptr;
  engine::RigidBody* wheel = nullptr;
  engine::RigidBody* crate = nullptr;
  engine::Transform* road = nullptr;

  void OnPhysicsStep() override {
    const glm::vec3 origin = road->position();
    for (auto [body, out] : {std::pair{wheel, &journal->wheel}, std::pair{crate, &journal->crate}})
      out->push_back({body->position() - origin, body->velocity(), body->angularVelocity()});
    wheel->AddForce({0.0f, 0.0f, 6.0f});
    ++journal->step;
  }
  void OnCollisionEnter(const engine::Collision& c) override { Note("enter", c.sceneObject->name()); }
  void OnCollisionExit(const engine::Collision& c) override { Note("exit", c.sceneObject->name()); }
  void OnTriggerEnter(engine::Collider& other) override { Note("trigger", other.sceneObject().name()); }

 private:
  void Note(const char* kind, const std::string& what) {
    journal->events.push_back(std::to_string(journal->step) + " " + kind + ": " + what);
  }
};

class WorldShift : public testing_support::TestWorld {
 protected:
  // A climbing deck of two mesh pieces (a seam half-way), a railing box beside it, a flag volume
  // over it and, off to the side, a crate resting on a kinematic lift; all under `at`.
  Journal Ride(const glm::vec3& at, int frames, int shiftAtFrame, const glm::vec3& shift) {
    Journal journal;
    SceneObject& road = engine::CreateObject("Road");
    road.transform().SetPosition(at);
    for (int piece = 0; piece < 2; ++piece) {
      std::vector<glm::vec3> path;
      for (int i = 0; i <= 20; ++i) {
        const float z = 40.0f * static_cast<float>(piece) + 2.0f * static_cast<float>(i);
        path.emplace_back(0.0f, 0.04f * z, z);
      }
      SceneObject& deck = road.CreateChild("Deck" + std::to_string(piece));
      deck.SetTag("Road");
      deck.AddComponent<engine::MeshCollider>().sharedMesh =
          std::make_shared<engine::Mesh>(engine::meshes::Sweep({{-4, -0.3f}, {-4, 0}, {4, 0}, {4, -0.3f}},
                                                               engine::meshes::FramesAlong(path), true));
    }
    SceneObject& rail = road.CreateChild("Rail");
    rail.transform().SetLocalPosition({4.2f, 1.5f, 40.0f});
    rail.AddComponent<engine::BoxCollider>().size = {0.4f, 2.0f, 80.0f};
    SceneObject& flag = road.CreateChild("Flag");
    flag.transform().SetLocalPosition({0.0f, 2.0f, 30.0f});
    auto& volume = flag.AddComponent<engine::BoxCollider>();
    volume.size = {8.0f, 4.0f, 1.0f};
    volume.isTrigger = true;
    SceneObject& lift = road.CreateChild("Lift");
    lift.transform().SetLocalPosition({20.0f, 0.0f, 10.0f});
    lift.AddComponent<engine::BoxCollider>().size = {4.0f, 1.0f, 4.0f};
    lift.AddComponent<engine::RigidBody>().SetKinematic(true);
    SceneObject& crate = road.CreateChild("Crate");
    crate.transform().SetLocalPosition({20.0f, 1.0f, 10.0f});
    crate.AddComponent<engine::BoxCollider>().size = {1.0f, 1.0f, 1.0f};
    auto& crateBody = crate.AddComponent<engine::RigidBody>();

    SceneObject& wheel = road.CreateChild("Wheel");
    wheel.transform().SetLocalPosition({0.0f, 0.8f, 3.0f});
    wheel.AddComponent<engine::SphereCollider>().radius = 0.67f;
    auto& wheelBody = wheel.AddComponent<engine::RigidBody>();
    wheelBody.SetMaxAngularVelocity(30.0f);
    wheelBody.SetVelocity({0.0f, 0.0f, 16.0f});
    auto& rider = wheel.AddComponent<Rider>();
    rider.journal = &journal;
    rider.wheel = &wheelBody;
    rider.crate = &crateBody;
    rider.road = &road.transform();

    for (int frame = 0; frame < frames; ++frame) {
      if (frame == shiftAtFrame) engine().ShiftWorld(shift);
      StepFrames(1);
    }
    return journal;
  }

  static float Largest(const std::vector<BodyState>& a, const std::vector<BodyState>& b,
                       glm::vec3 BodyState::*m) {
    float worst = 0.0f;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      const glm::vec3 d = glm::abs(a[i].*m - b[i].*m);
      worst = std::max({worst, d.x, d.y, d.z});
    }
    return worst;
  }
};

TEST_F(WorldShift, MidRideTheWheelKeepsItsContactsAndRollsOnAsWithoutIt) {
  const glm::vec3 far{0.0f, 37.5f, 1500.25f};
  const Journal still = Ride(far, 240, -1, {});
  // The wheel is on the deck and past the seam by then, the crate resting on its lift.
  const int shiftAt = 150;
  ASSERT_GT(still.wheel[shiftAt * 5 / 6].position.z, 41.0f);
  Restart();
  const Journal shifted = Ride(far, 240, shiftAt, -far);

  // The same contacts at the same steps: none begins or ends at the shift.
  EXPECT_EQ(shifted.events, still.events);
  const auto count = [&](const std::string& what) {
    return std::count_if(still.events.begin(), still.events.end(),
                         [&](const std::string& e) { return e.find(what) != std::string::npos; });
  };
  EXPECT_EQ(count("enter: Deck0"), 1);
  EXPECT_EQ(count("trigger: Flag"), 1);
  ASSERT_EQ(shifted.wheel.size(), still.wheel.size());
  // Relative to the road, step by step, as without the shift: exactly up to it, then within what
  // the floats' grain makes of the deck's facets (the same ride laid at the origin strays from the
  // one 1,500 out by as much: 0.003 in place, 0.05 in speed where a facet kicks).
  std::vector<BodyState> before(still.wheel.begin(), still.wheel.begin() + shiftAt * 5 / 6),
      beforeShifted(shifted.wheel.begin(), shifted.wheel.begin() + shiftAt * 5 / 6);
  EXPECT_EQ(Largest(beforeShifted, before, &BodyState::position), 0.0f);
  EXPECT_LT(Largest(shifted.wheel, still.wheel, &BodyState::position), 0.01f);
  EXPECT_LT(Largest(shifted.wheel, still.wheel, &BodyState::velocity), 0.5f);
  EXPECT_LT(Largest(shifted.wheel, still.wheel, &BodyState::spin), 0.5f);
  // A kinematic body does not take the jump for its speed: the crate on it stays put.
  EXPECT_LT(Largest(shifted.crate, still.crate, &BodyState::position), 1e-3f);
  EXPECT_LT(glm::length(shifted.crate.back().velocity), 0.05f);
}

}  // namespace
