// Rays and bounds asked between steps only read the world: a run with a camera ray every frame
// moves exactly as the same run without one, with static colliders sliding meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "support/test_world.h"

namespace {

using engine::SceneObject;

// Slides its object to and fro along x by moving the transform every frame (a sliding block).
class Slider : public engine::Behaviour {
 public:
  void OnUpdate() override {
    ++frame_;
    // Fast, and by steps: between two physics steps it may pass places it never is at a step.
    transform().SetPosition({3.0f * std::sin(0.37f * static_cast<float>(frame_)), 0.5f, 0});
  }

 private:
  int frame_ = 0;
};

enum class Query { None, Ray, Bounds, RayOnCollider };

class QueryDeterminismTest : public testing_support::TestWorld {
 protected:
  std::vector<glm::vec3> Run(Query query) {
    Restart();
    SceneObject& floor = engine::CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().size = {30, 1, 30};
    SceneObject& block = engine::CreateObject("Block");
    block.AddComponent<engine::BoxCollider>().size = {1, 1, 4};
    block.AddComponent<Slider>();
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 24; ++i) {
      SceneObject& b = engine::CreateObject("Ball");
      b.transform().SetPosition({-4.0f + 0.35f * static_cast<float>(i), 0.4f + 0.9f * static_cast<float>(i % 3),
                                 -1.8f + 0.15f * static_cast<float>(i)});
      b.AddComponent<engine::SphereCollider>().radius = 0.4f;
      b.AddComponent<engine::RigidBody>();
      balls.push_back(&b);
    }
    for (int frame = 0; frame < 240; ++frame) {
      StepFrames(1);
      engine::RaycastHit hit;
      switch (query) {
        case Query::None:
          break;
        case Query::Ray:
          engine::Physics::Raycast({0, 10, -10}, {0, -1, 1}, hit);
          break;
        case Query::Bounds:
          (void)block.GetComponent<engine::BoxCollider>()->bounds();
          break;
        case Query::RayOnCollider:
          (void)block.GetComponent<engine::BoxCollider>()->Raycast({{0, 5, 0}, {0, -1, 0}}, hit);
          break;
      }
    }
    std::vector<glm::vec3> out;
    for (auto* b : balls) out.push_back(b->transform().position());
    return out;
  }
};

TEST_F(QueryDeterminismTest, QueriesBetweenStepsDoNotChangeTheRun) {
  const auto quiet = Run(Query::None);
  // The block must have pushed balls about, or the case proves nothing.
  float moved = 0;
  for (const glm::vec3& p : quiet) moved = std::max(moved, std::abs(p.z));
  EXPECT_GT(moved, 3.0f);
  for (const Query q : {Query::Ray, Query::Bounds, Query::RayOnCollider}) {
    EXPECT_EQ(Run(q), quiet) << "query " << static_cast<int>(q);
  }
}

}  // namespace
