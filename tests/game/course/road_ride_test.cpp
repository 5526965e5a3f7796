// Every shipped road ridden end to end by a wheel the size of the rider's: a sphere steered along
// the road's centre at a steady pace by real physics over the real bent-mesh colliders, so a gap,
// a step or a missing piece that would drop a rider shows up as a wheel that never arrives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "course_world.h"
#include "engine/content/resources.h"
#include "engine/core/time.h"
#include "engine/spline/spline.h"
#include "game/course/cube_move.h"
#include "game/course/floating_object.h"

namespace {

using course_testing::CourseWorld;
using engine::SceneObject;

class RoadRide : public CourseWorld {};

TEST_F(RoadRide, AWheelRidesEveryShippedRoadFromStartToNextRoot) {
  const auto* list = engine::Resources::LoadTemplate("Prefabs/Course/RoadController");
  ASSERT_NE(list, nullptr);
  const auto& roads = list->GetComponent<RoadController>()->listRoadLevels;
  ASSERT_GE(roads.size(), 8u);
  for (std::size_t k = 0; k < roads.size(); ++k) {
    SCOPED_TRACE(roads[k]->sceneObject().name());
    TearDown();
    SetUp();
    RoadLevel& road = engine::Instantiate(*roads[k]);
    // Only the road itself: moving props and solid obstacles are for the rider to dodge.
    std::vector<SceneObject*> props;
    road.sceneObject().Visit([&](SceneObject& o) {
      if (o.CompareTag("obstacle") || o.GetComponent<CubeMove>() || o.GetComponent<FloatingObject>()) props.push_back(&o);
    });
    for (auto* p : props) {
      if (p->live()) engine::DestroyImmediate(p);
    }
    StepFrames(1);
    std::vector<engine::Spline*> splines = road.sceneObject().GetComponentsInChildren<engine::Spline>();
    ASSERT_FALSE(splines.empty());
    auto& wheel = engine::CreateObject("Wheel");
    const glm::vec3 start = road.GetStartPos() - glm::vec3(0, 1.3f, 0);
    wheel.transform().SetPosition(start);
    auto& body = wheel.AddComponent<engine::RigidBody>();
    wheel.AddComponent<engine::SphereCollider>().radius = 0.67f;
    const glm::vec3 goal = road.GetEndPos();
    const float speed = 16.0f;
    float lowest = 1e9f;
    bool arrived = false;
    for (int step = 0; step < 60 * 90 && !arrived; ++step) {
      const glm::vec3 p = wheel.transform().position();
      // The nearest centre line and a point a few units further along it.
      engine::SplineSample best;
      float bestDistance = 1e9f;
      const engine::Spline* on = nullptr;
      for (auto* s : splines) {
        const auto sample = s->ProjectWorld(p);
        const float d = glm::length(sample.position - p);
        if (d < bestDistance) bestDistance = d, best = sample, on = s;
      }
      const auto ahead = on->EvaluateAtDistance(best.distance + 6.0f);
      const glm::vec3 target = on->transform().TransformPoint(ahead.position);
      glm::vec3 heading = target - p;
      heading.y = 0;
      if (glm::length(heading) > 1e-3f) heading = glm::normalize(heading);
      const glm::vec3 v = body.velocity();
      body.SetVelocity({heading.x * speed, v.y, heading.z * speed});
      StepFrames(1);
      lowest = std::min(lowest, wheel.transform().position().y - best.position.y);
      arrived = wheel.transform().position().z >= goal.z - 2.0f;
    }
    EXPECT_TRUE(arrived) << "the wheel stopped or fell at " << wheel.transform().position().x << ", "
                         << wheel.transform().position().y << ", " << wheel.transform().position().z;
    EXPECT_GT(lowest, -0.5f) << "the wheel sank below the road";
    // It rode the curve, not a shortcut: at least the ridden length at the set pace.
    float ridden = 0;
    for (auto* s : splines) ridden += s->length();
    EXPECT_GE(engine::Time::time(), 0.95 * ridden / speed);
  }
}

TEST_F(RoadRide, RailingsHoldAWheelDrivenAtThem) {
  const auto* proto = engine::Resources::LoadTemplate("Prefabs/Course/Roads/Road01");
  ASSERT_NE(proto, nullptr);
  SceneObject& road = engine::Instantiate(*proto);
  StepFrames(1);
  auto* spline = road.FindChild("Track")->GetComponent<engine::Spline>();
  int tried = 0;
  for (const char* rail : {"RailLeftColliders1", "RailRightColliders1", "RailLeftColliders2", "RailRightColliders2"}) {
    SceneObject* row = road.FindChild(rail);
    if (!row) continue;
    SCOPED_TRACE(rail);
    ++tried;
    // A box in the middle of the row, and the road's centre beside it.
    const glm::vec3 box = row->children()[row->children().size() / 2]->transform().position();
    const glm::vec3 centre = spline->ProjectWorld(box).position;
    auto& wheel = engine::CreateObject("Wheel");
    wheel.transform().SetPosition(centre + glm::vec3(0, 0.7f, 0));
    auto& body = wheel.AddComponent<engine::RigidBody>();
    wheel.AddComponent<engine::SphereCollider>().radius = 0.67f;
    glm::vec3 out = box - centre;
    out.y = 0;
    out = glm::normalize(out);
    float lowest = 1e9f;
    for (int step = 0; step < 90; ++step) {
      const glm::vec3 v = body.velocity();
      body.SetVelocity({out.x * 10.0f, v.y, out.z * 10.0f});
      StepFrames(1);
      lowest = std::min(lowest, wheel.transform().position().y - centre.y);
    }
    glm::vec3 off = wheel.transform().position() - centre;
    off.y = 0;
    EXPECT_LT(glm::length(off), 4.2f) << "held inside the railing (the road is 8 wide)";
    EXPECT_GT(lowest, 0.3f) << "still on the road";
    engine::DestroyImmediate(&wheel);
  }
  EXPECT_GE(tried, 2);
}

}  // namespace
