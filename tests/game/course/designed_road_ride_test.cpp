// The shipped roads ridden as the physics world sees them: two segments laid by the road
// controller for a stage, a wheel of radius 0.5 ridden along each road's own direction at every
// speed a rider reaches, against the same wheel on one flat box. A kink, a step or a gap between
// pieces shows as a height error or an upward kick the box does not give, or as a contact that
// breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "course_world.h"
#include "engine/content/resources.h"
#include "engine/spline/spline.h"
#include "game/course/road_direction.h"
#include "game/data/player_data_manager.h"
#include "segment_ride.h"
#include "support/road_ride.h"

namespace {

using course_testing::CourseWorld;
using engine::SceneObject;
using testing_support::RideFigures;
using testing_support::RideOptions;

constexpr float kFrameRate = 60.0f;

class DesignedRoadRide : public CourseWorld {
 protected:
  // road1 and road2 of `stage` laid by the road controller, with nothing on them but the road and
  // its rails: coins, flags, the goal and obstacles are the rider's business, not the wheel's.
  void LayRoads(int stage) {
    Restart();
    engine().scenes().Register("Course", [](engine::Scene&) {});
    engine().scenes().LoadNow("Course");
    PlayerDataManagerReference::GetInstance().data.currentStage = stage;
    const auto* proto = engine::Resources::LoadTemplate("Prefabs/Course/RoadController");
    ASSERT_NE(proto, nullptr);
    controller = engine::Instantiate(*proto).GetComponent<RoadController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->road1 && controller->road2);
    course_testing::KeepRoadAndRails({controller->road1.get(), controller->road2.get()});
    StepFrames(1);  // the segments start: their surfaces get their directions
  }

  // "road2/Track/Surface1 at 123.4": the piece under `p` and how far along its curve.
  std::string Where(const glm::vec3& p) {
    engine::RaycastHit hit;
    if (!testing_support::RideSurfaceBelow(p, hit) || !hit.collider) return "nowhere (no road below)";
    std::string name;
    for (const SceneObject* o = &hit.collider->sceneObject(); o && !o->GetComponent<RoadController>();
         o = o->parent())
      name = o->name() + (name.empty() ? "" : "/" + name);
    char along[64] = "";
    if (const RoadDirection* dir = hit.collider->sceneObject().GetComponent<RoadDirection>();
        dir && dir->Spline())
      std::snprintf(along, sizeof along, " at %.1f along",
                    static_cast<double>(dir->Spline()->ProjectWorld(p).distance));
    return name + along;
  }

  RideFigures Ride(const glm::vec3& start, float speed, float distance, float drop = 0) {
    RideOptions o;
    o.speed = speed;
    o.start = start;
    o.drop = drop;
    o.frames = static_cast<int>(distance / speed * kFrameRate);
    heading.Reset();
    o.heading = [this](const glm::vec3& p) { return heading(p); };
    return testing_support::RideWheel(engine(), o);
  }

  RideFigures RideBox(float speed, float drop) {
    Restart();
    SceneObject& o = engine::CreateObject("Box");
    o.SetTag("Road");
    o.transform().SetPosition({0, -0.5f, 400});
    o.AddComponent<engine::BoxCollider>().size = {20, 1, 900};
    RideOptions ride;
    ride.speed = speed;
    ride.start = {0, 0, 5};
    ride.drop = drop;
    return testing_support::RideWheel(engine(), ride);
  }

  RoadController* controller = nullptr;
  course_testing::HeadingAlongRoad heading;
};

TEST_F(DesignedRoadRide, WheelRidesTheRoadsAsItRidesOneBox) {
  struct Case {
    std::string name;
    int stage;       // road1 is RoadNN of this stage, road2 the next
    int road;        // 1 or 2: where the ride starts
    float from;      // distance past the road's root along z (the roads start heading +z)
    float distance;  // ridden
    float drop = 0;  // dropped onto the start from this height
  };
  const std::vector<Case> cases = {
      // Each road end to end, over its finish module; road1's ride carries on across the joint.
      {"road1", 1, 1, 5, 0},
      {"road2", 1, 2, 5, 0},
      // The later roads, each ridden as road1 of its own stage and on into the next.
      {"road3", 3, 1, 5, 0},
      {"road4", 4, 1, 5, 0},
      {"road5", 5, 1, 5, 0},
      {"road6", 6, 1, 5, 0},
      {"road7", 7, 1, 5, 0},
      {"road8", 8, 1, 5, 0},
      // Landed on the joints: road1's surface onto its finish module, the finish onto road2.
      {"road1 -> finish landing", 1, 1, 0, 40, 1.0f},
      {"finish -> road2 landing", 1, 2, 0, 40, 1.0f},
  };
  for (const float speed : {8.0f, 15.0f, 20.0f, 27.0f, 35.0f}) {
    const RideFigures flat = RideBox(speed, 0);
    const RideFigures flatLanding = RideBox(speed, 1.0f);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + " at " + std::to_string(speed));
      LayRoads(c.stage);
      if (HasFatalFailure()) return;
      const RoadLevel& road = c.road == 1 ? *controller->road1 : *controller->road2;
      glm::vec3 start = road.transform().position() + glm::vec3(0, 2, c.from);
      float distance = c.distance;
      if (c.drop > 0 && c.road == 1)
        start = road.RoadModuleFinish->transform().position() + glm::vec3(0, 2, 0);
      if (distance == 0) {
        for (const auto& s : road.roadSplines) distance += s->length();
        distance -= c.from;
        // road1's ride goes on into road2; road2's stops short of its end, where no road follows.
        distance += c.road == 1 ? 30.0f : -5.0f;
      }
      const RideFigures want = c.drop > 0 ? flatLanding : flat;
      const RideFigures got = Ride(start, speed, distance, c.drop);
      std::printf(
          "%-24s %5.1f  height %.4f (box %.4f)  up %.3f (box %.3f)  enters %d exits %d  travelled %.1f\n",
          c.name.c_str(), static_cast<double>(speed), static_cast<double>(got.heightError),
          static_cast<double>(want.heightError), static_cast<double>(got.upwardSpeed),
          static_cast<double>(want.upwardSpeed), got.enters, got.exits, static_cast<double>(got.travelled));
      if (got.heightError > want.heightError + 0.05f)
        std::printf("  worst height at %s\n", Where(got.worstAt).c_str());
      for (const glm::vec3& at : got.exitsAt) std::printf("  exit at %s\n", Where(at).c_str());
      EXPECT_FALSE(got.lostRoad);
      EXPECT_LE(got.heightError, want.heightError + 0.05f);
      EXPECT_LE(got.upwardSpeed, want.upwardSpeed + 0.75f);
      EXPECT_EQ(got.enters, 1);
      EXPECT_EQ(got.exits, 0);
    }
  }
}

}  // namespace
