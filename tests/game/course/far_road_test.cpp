// A road far down the chain rides as it does early on: as the road controller lays each road the
// world moves back, so the road of stage 1,008 (stage 8's road again after the thousand) lies
// where the road of stage 8 lay, and a wheel driven the same way feels the same road, step for step.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "course_world.h"
#include "engine/content/resources.h"
#include "engine/spline/spline.h"
#include "game/data/player_data_manager.h"

namespace {

using engine::SceneObject;

struct WheelStep {
  glm::vec3 position{0.0f};  // from the root of the road it rides
  glm::vec3 velocity{0.0f};
  glm::vec3 spin{0.0f};
};

class Probe : public engine::Behaviour {
 public:
  engine::RigidBody* body = nullptr;
  engine::Ref<RoadLevel> road;
  std::vector<WheelStep>* out = nullptr;
  void OnPhysicsStep() override {
    if (!road) return;
    out->push_back(
        {body->position() - road->transform().position(), body->velocity(), body->angularVelocity()});
  }
};

class FarRoad : public course_testing::CourseWorld {
 protected:
  // Stage 1's roads, then a road laid for every stage won up to `stage`, as the game lays them
  // (a few frames apart: the oldest road goes a moment after the new one comes); then a wheel is
  // put at the start of the stage's road and pushed along its centre line for three seconds.
  std::vector<WheelStep> RideStage(int stage) {
    Restart();
    engine().scenes().Register("Course", [](engine::Scene&) {});
    engine().scenes().LoadNow("Course");
    PlayerDataManager& data = PlayerDataManagerReference::GetInstance();
    data.data.currentStage = 1;
    const auto* proto = engine::Resources::LoadTemplate("Prefabs/Course/RoadController");
    EXPECT_NE(proto, nullptr);
    if (!proto) return {};
    auto* controller = engine::Instantiate(*proto).GetComponent<RoadController>();
    while (data.data.currentStage < stage) {
      ++data.data.currentStage;
      controller->CreateNextRoad2();
      StepFrames(3);
    }
    RoadLevel* road = controller->road1.get();
    engine::Spline* track = road->roadSplines.front().get();
    StepFrames(30);  // its colliders have joined

    std::vector<WheelStep> steps;
    SceneObject& wheel = engine::CreateObject("Wheel");
    wheel.SetLayer(engine::kIgnoreRaycastLayer);
    wheel.transform().SetPosition(road->GetStartPos() - glm::vec3(0.0f, 1.2f, 0.0f));
    wheel.AddComponent<engine::SphereCollider>().radius = 0.67f;
    auto& body = wheel.AddComponent<engine::RigidBody>();
    body.SetMaxAngularVelocity(30.0f);
    auto& probe = wheel.AddComponent<Probe>();
    probe.body = &body;
    probe.road = road;
    probe.out = &steps;
    for (int frame = 0; frame < 180; ++frame) {
      const engine::SplineSample s = track->ProjectWorld(wheel.transform().position());
      glm::vec3 ahead = track->transform().TransformDirection(s.tangent);
      ahead.y = 0.0f;
      body.AddForce(glm::normalize(ahead) * 12.0f);
      StepFrames(1);
    }
    const glm::vec3 travelled = wheel.transform().position() - road->GetStartPos();
    EXPECT_GT(glm::length(travelled), 30.0f) << "stage " << stage;
    return steps;
  }
};

TEST_F(FarRoad, TheRoadOfStage1008RidesAsTheSameRoadDidAtStageEight) {
  const std::vector<WheelStep> early = RideStage(8);
  const std::vector<WheelStep> late = RideStage(1008);
  // After the thousand roads stage 1,008 plays stage 8's road again, and it lies at the origin too.
  ASSERT_EQ(late.size(), early.size());
  ASSERT_GT(early.size(), 100u);
  float worst = 0.0f;
  for (std::size_t i = 0; i < early.size(); ++i) {
    for (glm::vec3 WheelStep::*m : {&WheelStep::position, &WheelStep::velocity, &WheelStep::spin}) {
      const glm::vec3 d = glm::abs(late[i].*m - early[i].*m);
      worst = std::max({worst, d.x, d.y, d.z});
    }
  }
  EXPECT_EQ(worst, 0.0f);
}

}  // namespace
