#pragma once
// The course in a test world: real physics, tweens and animation, the game's types, and the rider
// as the course sees him (a plain body tagged "Unicycle" carrying the real Unicycle, with the real
// PlayerView beside it). Sounds are counted from the recording audio backend.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/silent_backend.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/course/road_controller.h"
#include "game/course/road_level.h"
#include "game/flow/player_view.h"
#include "game/rider/unicycle.h"
#include "support/stage_world.h"
#include "support/test_world.h"

namespace course_testing {

class CourseWorld : public testing_support::TestWorld {
 protected:
  void ConfigureEngine(engine::Engine& e) override {
    if (!e.GetSystem<engine::PhysicsSystem>()) e.AddSystem<engine::PhysicsSystem>();
    if (!e.GetSystem<engine::TweenSystem>()) e.AddSystem<engine::TweenSystem>();
    if (!e.GetSystem<engine::AnimationSystem>()) e.AddSystem<engine::AnimationSystem>();
    stage_testing::RegisterEverything();
  }
  void SetUp() override {
    TestWorld::SetUp();
    engine().scenes().Register("Course", [](engine::Scene&) {});
    engine().scenes().LoadNow("Course");
  }

  // The rider: a kinematic sphere the size of the wheel, tagged "Unicycle", with the real classes.
  engine::SceneObject& MakeRider(const glm::vec3& at, const std::string& name = "Unicycle") {
    auto& o = engine::CreateObject(name);
    o.SetTag("Unicycle");
    o.transform().SetPosition(at);
    auto& body = o.AddComponent<engine::RigidBody>();
    body.SetKinematic(true);
    o.AddComponent<engine::SphereCollider>().radius = 0.67f;
    auto& u = o.AddComponent<Unicycle>();
    u.wheelRigidBody = &body;
    if (!player) {
      auto& p = engine::CreateObject("PlayerView");
      player = &p.AddComponent<PlayerView>();
      player->unicycle = &u;
    }
    return o;
  }

  // Something else passing through (a rolling prop, a railing).
  engine::SceneObject& MakeProp(const glm::vec3& at, const std::string& tag = "Untagged") {
    auto& o = engine::CreateObject("Prop");
    o.SetTag(tag);
    o.transform().SetPosition(at);
    o.AddComponent<engine::RigidBody>().SetKinematic(true);
    o.AddComponent<engine::SphereCollider>().radius = 0.67f;
    return o;
  }

  // An object at `at` with a trigger box of `size`: the volume of a pick-up or an obstacle.
  engine::SceneObject& MakeTriggerBox(const std::string& name, const glm::vec3& at, const glm::vec3& size) {
    auto& o = engine::CreateObject(name);
    o.transform().SetPosition(at);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    return o;
  }

  // How often a sound of this key (its clip's name contains it) has started.
  int Played(const std::string& key) {
    int n = 0;
    for (const auto& e : recordedAudio()->EventsOf(engine::AudioEventKind::Play)) {
      if (e.clip.find(key) != std::string::npos) ++n;
    }
    return n;
  }

  PlayerView* player = nullptr;
};

}  // namespace course_testing
