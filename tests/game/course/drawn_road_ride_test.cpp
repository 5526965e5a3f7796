// Drawn roads ridden as the physics world sees them: a wheel rolled along the road's own
// direction at every speed a rider reaches, on a sample of stages across the ramp. The ride stops
// short of the finish module: that joint is every road's alike, ridden by the designed roads' test.
#include <gtest/gtest.h>

#include <cstdio>

#include "course_world.h"
#include "engine/content/resources.h"
#include "engine/physics/collider.h"
#include "game/course/drawn_roads.h"
#include "game/course/road_direction.h"
#include "game/course/road_level.h"
#include "segment_ride.h"
#include "support/road_ride.h"

namespace {

using engine::SceneObject;
using testing_support::RideFigures;
using testing_support::RideOptions;

class DrawnRoadRide : public course_testing::CourseWorld {
 protected:
  // The road alone with its rails: pick-ups and obstacles are the rider's business.
  RoadLevel* Lay(int stage) {
    Restart();
    engine().scenes().Register("Course", [](engine::Scene&) {});
    engine().scenes().LoadNow("Course");
    const auto drawn = course::LayDrawnRoad(stage);
    if (!drawn) return nullptr;
    const auto* proto = engine::Resources::LoadTemplate(drawn->resourcePath);
    if (!proto) return nullptr;
    RoadLevel& road = engine::Instantiate(*proto->GetComponent<RoadLevel>());
    course_testing::KeepRoadAndRails({&road});
    StepFrames(1);
    return &road;
  }

  course_testing::HeadingAlongRoad heading;
};

TEST_F(DrawnRoadRide, WheelRidesASampleOfDrawnRoads) {
  for (int stage : {9, 30, 100, 300, 1000}) {
    for (const float speed : {8.0f, 15.0f, 20.0f, 27.0f, 35.0f}) {
      SCOPED_TRACE("stage " + std::to_string(stage) + " at " + std::to_string(speed));
      RoadLevel* road = Lay(stage);
      ASSERT_NE(road, nullptr);
      // The road's own spline (the finish module brings another).
      float distance = -15;
      for (const auto& s : road->roadSplines) {
        if (s->sceneObject().parent() == &road->sceneObject()) distance += s->length();
      }
      RideOptions o;
      o.speed = speed;
      o.start = road->transform().position() + glm::vec3(0, 2, 5);
      o.frames = static_cast<int>(distance / speed * 60.0f);
      heading.Reset();
      o.heading = [this](const glm::vec3& p) { return heading(p); };
      const RideFigures got = testing_support::RideWheel(engine(), o);
      std::printf("stage %4d %5.1f  height %.4f  up %.3f  enters %d exits %d  travelled %.1f\n", stage,
                  static_cast<double>(speed), static_cast<double>(got.heightError),
                  static_cast<double>(got.upwardSpeed), got.enters, got.exits,
                  static_cast<double>(got.travelled));
      for (const glm::vec3& at : got.exitsAt)
        std::printf("  exit at (%.1f, %.1f, %.1f)\n", static_cast<double>(at.x), static_cast<double>(at.y),
                    static_cast<double>(at.z));
      EXPECT_FALSE(got.lostRoad);
      EXPECT_EQ(got.enters, 1);
      EXPECT_EQ(got.exits, 0);
    }
  }
}

}  // namespace
